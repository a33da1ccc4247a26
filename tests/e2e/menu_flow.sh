#!/usr/bin/env bash
# The menus on the real binary: the start screen with START GAME highlighted,
# the campaign list (locked missions greyed), MAIN MENU back, the credits and
# back, a mission through its briefing into play, and QUIT ending with code 0.
source "$(dirname "$0")/../support/e2e_lib.sh" "$1"

# colours_in FILE W H X Y: the colour histogram of a window region (top-left origin).
colours_in() { convert "$1" -crop "$2x$3+$4+$5" +repage -format %c histogram:info:-; }
# has_colour FILE W H X Y R G B: the region holds a pixel of exactly that colour.
# (The histogram is taken whole first: grep -q stopping early would break the pipe.)
has_colour() {
  local colours
  colours=$(colours_in "$1" "$2" "$3" "$4" "$5") || return 1
  grep -qE "\(\s*$6,\s*$7,\s*$8\)" <<<"$colours"
}
shot_has() {  # shot_has W H X Y R G B: a fresh screenshot shows the colour in the region
  zt_shot shot.png && has_colour shot.png "$@"
}
# Rows of the screens: items sit on baselines h/2 + 40 i of the 640 x 480 window.
row_top() { echo $((240 + 40 * $1 - 14)); }

# The flow into play needs the shipped campaign: a game folder without its
# missions is a broken build, not something to paper over here.
[[ -s Data/Mission/mislist.txt ]] || zt_fail "the game folder has no mission list"
first_mission=$(head -n 1 Data/Mission/mislist.txt)
[[ -f "$first_mission" ]] || zt_fail "the first listed mission $first_mission is missing"

zt_start

# Start screen over its backdrop: START GAME in the highlight colour (153, 0, 0),
# the others black. A screenshot may catch a frame half shown: wait for one
# picture in which every condition holds.
start_screen() {
  zt_shot shot.png &&
    has_colour shot.png 300 15 170 "$(row_top 0)" 153 0 0 &&
    has_colour shot.png 300 15 170 "$(row_top 1)" 0 0 0 &&
    has_colour shot.png 300 15 170 "$(row_top 4)" 0 0 0 &&
    ! has_colour shot.png 300 15 170 "$(row_top 1)" 153 0 0
}
zt_wait 20 start_screen || zt_fail "no start screen with START GAME highlighted"

# start_item N: from START GAME, Down until item N of the start screen is
# highlighted. One Down at a time, each waited for: under load the X server may
# stamp a release and the next press of the same key alike, and GLUT then drops
# both as a key repeat.
start_item() {
  local item
  for ((item = 2; item <= $1; item++)); do
    zt_key Down
    zt_wait 10 shot_has 300 15 170 "$(row_top $((item - 1)))" 153 0 0 ||
      zt_fail "the start screen did not move to item $item"
  done
}

# START GAME: the campaign list, first mission highlighted; locked ones grey.
zt_key Return
locked=0
while IFS= read -r f; do
  [[ -f "$f" ]] || continue
  if grep -q '^CAMPAIGN=ZIRPEL TROX' "$f" && ! grep -q '^UNLOCKED' "$f" && ! grep -q '^SAVED' "$f"; then
    locked=1
  fi
done < <(cat Data/Mission/mislist.txt; echo)
if [[ $locked -eq 1 ]]; then
  zt_wait 10 shot_has 400 200 120 "$(row_top 0)" 102 102 102 || zt_fail "no greyed locked mission"
fi
zt_wait 10 shot_has 400 15 120 "$(row_top 0)" 153 0 0 || zt_fail "first mission not highlighted"

# Up selects MAIN MENU; Enter returns to the start screen through the clean-up.
zt_key Up Return
zt_wait 10 zt_stdout_has "Garbage Collector at work ;-)" || zt_fail "MAIN MENU did not clean up"
zt_wait 10 start_screen || zt_fail "not back on the start screen"

# CREDITS (item 4) and back: MAIN MENU highlighted on the credits' third row.
start_item 4
zt_key Return
credits() {
  zt_shot shot.png && has_colour shot.png 400 15 120 "$(row_top 2)" 153 0 0 &&
    has_colour shot.png 400 15 120 "$(row_top 0)" 0 0 0 &&
    ! has_colour shot.png 400 15 120 "$(row_top 0)" 153 0 0
}
zt_wait 10 credits || zt_fail "no credits screen (two black lines, MAIN MENU highlighted)"
zt_key Return
zt_wait 10 start_screen || zt_fail "credits did not return"

# A mission: START GAME, the first mission, its briefing (dark overlay), Enter: play.
zt_key Return
zt_wait 10 shot_has 400 15 120 "$(row_top 0)" 153 0 0 || zt_fail "campaign list not shown"
zt_key Return
zt_wait 60 shot_has 560 20 40 105 255 204 51 || zt_fail "the level never reached its briefing"
zt_key Return
sleep 1
zt_running || zt_fail "the game ended while playing"
zt_shot play1.png
sleep 1
zt_shot play2.png
zt_running || zt_fail "the game ended while playing"
# The briefing's title is gone once play runs.
has_colour play2.png 560 20 40 105 255 204 51 && zt_fail "the briefing stayed up"

# F2 shows the frame rate: white text ending 60 pixels from the right, 60 from the top.
white_in_fps_corner() {
  local hist
  hist=$(colours_in "$1" 140 16 440 46) || return 1
  awk '/\(\s*255,\s*255,\s*255\)/ { n += $1 } END { print n + 0 }' <<<"$hist"
}
zt_shot fps_off.png
zt_key F2
fps_shown() {
  zt_shot fps_on.png
  [[ $(white_in_fps_corner fps_on.png) -gt $(($(white_in_fps_corner fps_off.png) + 30)) ]]
}
zt_wait 10 fps_shown || zt_fail "F2 shows no frame rate"
zt_key F2

# Delete returns to the start screen.
zt_key Delete
zt_wait 20 start_screen || zt_fail "Delete did not return to the start screen"

# Into play again, pause, and a left click on MAIN MENU: the start screen that
# follows still answers the keyboard.
zt_key Return
zt_wait 10 shot_has 400 15 120 "$(row_top 0)" 153 0 0 || zt_fail "campaign list not shown again"
zt_key Return
zt_wait 60 shot_has 560 20 40 105 255 204 51 || zt_fail "the level never reached its briefing again"
zt_key Return
briefing_gone() { zt_shot b.png && ! has_colour b.png 560 20 40 105 255 204 51; }
zt_wait 10 briefing_gone || zt_fail "the briefing stayed up the second time"
zt_key p
zt_wait 10 shot_has 400 15 120 "$(row_top 1)" 255 204 51 || zt_fail "no pause screen with CONTINUE highlighted"
zt_key Up
zt_wait 10 shot_has 400 15 120 "$(row_top 2)" 255 204 51 || zt_fail "Up did not select MAIN MENU on the pause screen"
clean_ups=$(grep -c "Garbage Collector at work" stdout.log || true)
more_clean_ups() { [[ $(grep -c "Garbage Collector at work" stdout.log) -gt $clean_ups ]]; }
xdotool mousemove --window "$ZT_WIN" 320 240 click 1
zt_wait 10 more_clean_ups || zt_fail "the click on MAIN MENU did not leave the level"
zt_wait 20 start_screen || zt_fail "the click on MAIN MENU did not reach the start screen"

# QUIT (item 5), chosen with the keyboard, ends the game with code 0.
start_item 5
zt_key Return
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "QUIT ended the game with exit code $ZT_RC"
echo "menu flow ok"
