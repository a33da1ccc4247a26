#!/usr/bin/env bash
# Without any audio device the game says so once on standard output and keeps
# running silently; its window still closes normally.
source "$(dirname "$0")/../support/e2e_lib.sh" "$1"

# No usable sound backend and no user configuration that could supply one.
export ALSOFT_DRIVERS=no-such-backend
export ALSOFT_CONF=/dev/null
zt_start
zt_wait 10 zt_stdout_has "OpenAL error: couldn't open device " || zt_fail "no message about the missing device"
# Go through the menus toward a level; the game must keep running meanwhile.
zt_key Return
zt_wait 5 zt_running || zt_fail "the game ended after the first menu choice"
zt_key Return Return
zt_wait 5 zt_running || zt_fail "the game ended on the way into a level"
count=$(grep -c "OpenAL error" stdout.log || true)
[[ "$count" -eq 1 ]] || zt_fail "expected one OpenAL message, found $count"
! grep -q "alut couldn't open file" stdout.log || zt_fail "sample files were tried without a device"
zt_running || zt_fail "the game is not running"

"$ZT_XCLOSE" "$ZT_WIN"
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "closing the window ended the game with exit code $ZT_RC"
