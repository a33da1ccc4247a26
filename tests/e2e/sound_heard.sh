#!/usr/bin/env bash
# With OpenAL Soft writing its output to a file, taking off in the first mission
# starts the insect's buzz, and the buzz is in the recording; on landing it stops.
source "$(dirname "$0")/../support/e2e_lib.sh" "$1"

command -v sox >/dev/null || zt_fail "sox is needed to measure the recording"

# Loudness (RMS amplitude, 0..1) of the recording between two byte offsets of its
# sample data (16-bit stereo), read while the game still writes it.
rms_between() {
  local from=$1 to=$2
  [[ $to -gt $from ]] || { echo 0; return; }
  tail -c +"$((data_start + from + 1))" rec.wav | head -c "$((to - from))" >part.raw
  sox -t raw -r 44100 -e signed -b 16 -c 2 part.raw -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'
}
recorded() { echo $(($(stat -c %s rec.wav) - data_start)); }
# Bytes for the given seconds of 44.1 kHz 16-bit stereo.
bytes_for() { echo $((44100 * 4 * $1 / 10)); }
# Waits until the recording grew by `n` bytes past `mark`.
grown_past() { [[ $(recorded) -ge $(($1 + $2)) ]]; }

printf '[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n[wave]\nfile=%s/rec.wav\n' \
  "$PWD" >alsoft.conf
export ALSOFT_CONF="$PWD/alsoft.conf"
export ALSOFT_DRIVERS=wave

zt_start
zt_wait 10 zt_stdout_has "OpenAL context initialized" || zt_fail "no sound context"
zt_wait 10 bash -c 'grep -q data rec.wav' || zt_fail "no recording"
data_start=$(($(grep -obUa data rec.wav | head -n 1 | cut -d: -f1) + 8))

# Enter until the level is set up (a key that comes while a screen changes may be
# consumed by the old screen, and confirmations are ignored while the level loads).
for ((try = 0; try < 30; try++)); do
  zt_stdout_has "sound loaded: Data/Sounds/status/dying_stereo_nnnn.wav" && break
  zt_key Return
  zt_wait 3 zt_stdout_has "sound loaded: Data/Sounds/status/dying_stereo_nnnn.wav" || true
done
zt_stdout_has "sound loaded: Data/Sounds/insect/buzz.wav" || zt_fail "the buzz was not loaded"
zt_stdout_has "sound loaded: Data/Sounds/status/dying_stereo_nnnn.wav" || zt_fail "the level was not set up"

# The briefing and the walk before taking off are silent.
mark=$(recorded)
zt_wait 10 grown_past "$mark" "$(bytes_for 10)" || zt_fail "the recording stopped growing"
quiet=$(rms_between "$mark" "$(recorded)")

# Enter ends the briefing, Space takes off: the buzz loops.
for ((try = 0; try < 10; try++)); do
  zt_stdout_has "buzz0" && break
  zt_key Return space
  zt_wait 5 zt_stdout_has "buzz0" || true
done
zt_stdout_has "buzz0" || zt_fail "taking off did not start the buzz"
mark=$(recorded)
zt_wait 10 grown_past "$mark" "$(bytes_for 15)" || zt_fail "the recording stopped growing"
loud=$(rms_between "$mark" "$(recorded)")
awk -v q="$quiet" -v l="$loud" 'BEGIN { exit !(l > 0.005 && l > 4 * q) }' ||
  zt_fail "no buzz in the recording (before take-off $quiet, flying $loud)"

zt_key space # land: the loop stops
sleep 0.3
mark=$(recorded)
zt_wait 10 grown_past "$mark" "$(bytes_for 10)" || zt_fail "the recording stopped growing"
landed=$(rms_between "$mark" "$(recorded)")
awk -v l="$landed" -v f="$loud" 'BEGIN { exit !(l < f / 4) }' ||
  zt_fail "the buzz went on after landing (flying $loud, landed $landed)"

echo "before take-off $quiet, flying $loud, landed $landed"
"$ZT_XCLOSE" "$ZT_WIN"
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "closing the window ended the game with exit code $ZT_RC"
