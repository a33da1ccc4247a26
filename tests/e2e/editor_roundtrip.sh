#!/usr/bin/env bash
# A level designer's round trip on the real binary: open the first mission in
# the editor, add an object from the pop-up menu, move it, save as a new map,
# go back to the start screen, open the new mission from the editor list and
# find the object where it was left (saving again reproduces the same map, and
# the replaced file is kept as a .bak).
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/e2e_lib.sh" "$1"
source "$here/../support/e2e_picture.sh"

# The pop-up menu opens at the pointer; its entries are 25 pixels apart.
POP_Y=15
pop_entry_y() { echo $((POP_Y + 12 + 25 * $1)); } # 0 EDITOR, 2 Select an object, ...
# A screenshot of the game window shows an open pop-up menu as solid black,
# which the level never is: MENU lies inside the menu, SUBMENU inside the
# submenu that Add new object opens beside it.
MENU=150x60+320+30
SUBMENU=50x100+505+200
black_percent() {
  zt_shot menu.png
  convert menu.png -crop "$1" +repage -fill white +opaque black -format '%[fx:int(100 * (1 - mean))]' info:
}
menu_shown() { [[ $(black_percent "$1") -ge 95 ]]; }
menu_gone() { [[ $(black_percent "$1") -lt 50 ]]; }
popup() {
  xdotool mousemove --window "$ZT_WIN" 300 "$POP_Y" click 3
  zt_wait 10 menu_shown "$MENU" || zt_fail "the pop-up menu did not open"
}
# pop_click ENTRY: X delivers the motion before the click, so the entry under
# the pointer is the one chosen.
pop_click() {
  xdotool mousemove --window "$ZT_WIN" 350 "$(pop_entry_y "$1")" click 1
  zt_wait 10 menu_gone "$MENU" || zt_fail "the pop-up menu did not close"
}
# The editor's first line names the selected object.
selection_line() {
  zt_shot sel.png
  convert sel.png -crop 240x12+58+45 +repage -fill black +opaque white "$1"
}

missions=$(grep -c . Data/Mission/mislist.txt)
n=$((missions + 1))
map="Data/Level/newmap_$n.txt"
first_mission=$(awk 'NR == 1 { print; exit }' Data/Mission/mislist.txt)
first_map=$(awk -F= '/^MAP=/ { print $2; exit }' "$first_mission")
blocks_before=$(grep -c '^START' "$first_map")

zt_start
zt_wait 20 zt_shows_colour 300x15+170+226 153 0 0 || zt_fail "no start screen"
zt_wait_still 20 || zt_fail "the start screen never settled"
zt_shot start.png
zt_menu_keys Down Down || zt_fail "the start screen did not follow Down"
zt_key Return # EDITOR
zt_wait 20 zt_shows_colour 400x15+120+226 153 0 0 || zt_fail "no editor list"
zt_key Return # the first mission
zt_wait 60 zt_differs_from start.png || zt_fail "the editor did not open the level"
zt_wait 60 zt_shows_white 200x12+58+45 || zt_fail "no editor lines: the level never finished loading"
zt_wait_text_still 20 300x190+55+40 || zt_fail "the editor lines never settled"

# Add new object: hover its entry, then take the first entry its submenu shows;
# the new object becomes the selection.
selection_line selected0.png
popup
xdotool mousemove --window "$ZT_WIN" 350 "$(pop_entry_y 4)"
zt_wait 10 menu_shown "$SUBMENU" || zt_fail "Add new object opened no submenu"
xdotool mousemove --window "$ZT_WIN" 520 "$(pop_entry_y 4)" click 1
zt_wait 10 menu_gone "$MENU" || zt_fail "the pop-up menu did not close"
selection_moved() {
  selection_line selected1.png
  [[ $(zt_diff selected0.png selected1.png) -gt 20 ]]
}
zt_wait 10 selection_moved || zt_fail "the added object was not selected"
# Move it: the selection rides on the camera (d strafes right).
zt_hold d 0.5
popup
pop_click 10 # Save as new map
zt_wait 10 test -f "$map" || zt_fail "no $map written"
zt_wait 10 test -f "Data/Mission/newmap_$n.txt" || zt_fail "no mission file for the new map"
grep -qx "Data/Mission/newmap_$n.txt" <(cat Data/Mission/mislist.txt; echo) ||
  zt_fail "the mission list does not name the new mission"
grep -qx "NAME=NEW MAP $n" "Data/Mission/newmap_$n.txt" || zt_fail "the new mission is not NEW MAP $n"
blocks_after=$(grep -c '^START' "$map")
[[ "$blocks_after" -eq $((blocks_before + 1)) ]] ||
  zt_fail "the new map has $blocks_after objects, the level had $blocks_before"
[[ $(grep -c '^ISPLAYER' "$map") -eq 1 ]] || zt_fail "the new map needs exactly one player"
# The added object is the last block; selected as it is, it does not take the
# place of the map's player, the insect.
last_block=$(awk '/^START/{b=""} {b=b $0 "\n"} END{printf "%s", b}' "$map")
grep -q '^ISPLAYER' <<<"$last_block" && zt_fail "the added object was saved as the player"
player_block=$(awk '/^START/{b=""} {b=b $0 "\n"} /^ISPLAYER/{p=1} /^END/{if (p) {printf "%s", b; exit}}' "$map")
grep -q '^MODEL=.*insect' <<<"$player_block" || zt_fail "the saved player is not the insect"
cp "$map" saved.txt

# Back to the start screen, then the new mission from the editor list (the last entry).
zt_key Delete
zt_wait 10 zt_stdout_has "Garbage Collector at work ;-)" || zt_fail "Delete did not release the level"
zt_wait 10 zt_same_as start.png || zt_fail "not back on the start screen"
zt_menu_keys Down Down || zt_fail "the start screen did not follow Down"
zt_key Return
zt_wait 20 zt_shows_colour 400x15+120+226 153 0 0 || zt_fail "no editor list the second time"
zt_menu_keys Up Up || zt_fail "the editor list did not follow Up"
zt_key Return # MAIN MENU, then around to the last mission
zt_wait 60 zt_differs_from start.png || zt_fail "the new mission did not open"
# The editor's lines at the top left settle once the level is built (a spinning
# fan may be in view, so the whole picture never stands still).
zt_wait 60 zt_shows_white 200x12+58+45 || zt_fail "no editor lines in the new mission"
zt_wait_text_still 20 300x190+55+40 || zt_fail "the new mission never settled"

# Save map: written back over the new map, unchanged, with the old one kept.
popup
pop_click 9
zt_wait 10 test -f "$map.bak" || zt_fail "no backup of the replaced map"
cmp -s saved.txt "$map" || { diff saved.txt "$map" >&2; zt_fail "the reopened level saved differently"; }
cmp -s saved.txt "$map.bak" || zt_fail "the backup is not the replaced map"

zt_key Escape
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "Escape ended the game with exit code $ZT_RC"
echo "editor round trip: ok"
