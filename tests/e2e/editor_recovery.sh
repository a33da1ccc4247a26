#!/usr/bin/env bash
# A level designer's work survives a killed game: open the first mission in the
# editor, move the selection, wait for the recovery file (written while changes
# are unsaved, beside the map and never over it), kill the game, start it again
# and open the level: "Save map" writes the recovered work over the map (the old
# map kept as .bak) and removes the recovery file. Ctrl+Z undoes a later move, and
# closing the window keeps unsaved work in the recovery file at once.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/e2e_lib.sh" "$1"
source "$here/../support/e2e_picture.sh"

POP_Y=15
pop_entry_y() { echo $((POP_Y + 12 + 25 * $1)); } # 0 EDITOR, 2 Select an object, ...
popup() { xdotool mousemove --window "$ZT_WIN" 300 "$POP_Y" click 3; sleep 0.7; }
pop_click() {
  xdotool mousemove --window "$ZT_WIN" 350 "$(pop_entry_y "$1")"
  sleep 0.4
  xdotool click 1
  sleep 0.7
}

first_mission=$(awk 'NR == 1 { print; exit }' Data/Mission/mislist.txt)
map=$(awk -F= '/^MAP=/ { print $2; exit }' "$first_mission")
recovery="$map.recover"
cp "$map" original.txt

# From the start screen into the editor on the first mission, until its lines settle.
open_editor() {
  zt_wait 20 zt_shows_colour 300x15+170+226 153 0 0 || zt_fail "no start screen"
  zt_wait_still 20 || zt_fail "the start screen never settled"
  zt_key Down Down Return # EDITOR
  zt_wait 20 zt_shows_colour 400x15+120+226 153 0 0 || zt_fail "no editor list"
  zt_key Return # the first mission
  zt_wait 60 zt_shows_white 200x12+58+45 || zt_fail "no editor lines: the level never loaded"
  zt_wait_still 20 300x190+55+40 || zt_fail "the editor lines never settled"
}

zt_start
open_editor
zt_hold d 0.5 # the selection rides on the camera
zt_wait 60 test -f "$recovery" || zt_fail "no recovery file within the autosave interval"
cmp -s original.txt "$map" || zt_fail "the map was written without Save map"
cmp -s original.txt "$recovery" && zt_fail "the recovery file does not hold the move"
cp "$recovery" work.txt
kill -9 "$ZT_PID"
wait "$ZT_PID" 2>/dev/null || true
ZT_PID=""
cmp -s original.txt "$map" || zt_fail "the map changed"

# The next start: the level opens with the work, and Save map keeps it.
zt_start
open_editor
popup
pop_click 9 # Save map
zt_wait 10 test ! -f "$recovery" || zt_fail "Save map left the recovery file"
cmp -s work.txt "$map" || { diff work.txt "$map" >&2; zt_fail "the saved map is not the recovered work"; }
cmp -s original.txt "$map.bak" || zt_fail "the replaced map is not kept as .bak"

# A slip undone with Ctrl+Z: saving again writes the same map.
zt_hold d 0.5
zt_key ctrl+z
popup
pop_click 9
zt_wait 10 cmp -s work.txt "$map" || { diff work.txt "$map" >&2; zt_fail "Ctrl+Z did not undo the move"; }

# Closing the window with unsaved work leaves it in the recovery file.
zt_hold a 0.5
"$ZT_XCLOSE" "$ZT_WIN"
zt_wait_exit 10
zt_wait 5 test -f "$recovery" || zt_fail "closing the window kept no recovery file"
cmp -s work.txt "$map" || zt_fail "closing wrote the map"
cmp -s "$map" "$recovery" && zt_fail "the recovery file does not hold the last move"
echo "editor recovery: ok"
