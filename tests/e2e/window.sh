#!/usr/bin/env bash
# The game opens one 640 x 480 window titled "Zirpel Trox", clears an old
# error log at start, and ends when its window is closed.
source "$(dirname "$0")/../support/e2e_lib.sh" "$1"

echo "left from an earlier run" > error.txt
zt_start
geometry=$(xdotool getwindowgeometry "$ZT_WIN")
[[ "$geometry" == *"Geometry: 640x480"* ]] || zt_fail "window is not 640x480: $geometry"
count=$(xdotool search --name '^Zirpel Trox$' | wc -l)
[[ "$count" -eq 1 ]] || zt_fail "expected one window, found $count"
zt_wait 5 bash -c '! grep -q "earlier run" error.txt 2>/dev/null' || zt_fail "error.txt from an earlier run is still there"

"$ZT_XCLOSE" "$ZT_WIN"
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "closing the window ended the game with exit code $ZT_RC"
