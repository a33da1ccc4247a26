#!/usr/bin/env bash
# Playing a level with the keyboard: w/a/s/d walk, Space takes off (bullet time
# then runs, which it never does on foot), option keys post their messages,
# 2 toggles the free camera, p pauses and resumes, Delete returns to the start
# screen and Escape ends the game with exit code 0.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/e2e_lib.sh" "$1"
source "$here/../support/e2e_picture.sh"

zt_start
zt_wait 20 zt_shows_colour 300x15+170+226 153 0 0 || zt_fail "no start screen"
zt_wait_still 20 || zt_fail "the start screen never settled"
zt_shot start.png
zt_key Return # START GAME
zt_wait 20 zt_shows_colour 400x15+120+226 153 0 0 || zt_fail "no mission list"
zt_key Return # the first mission of the list
zt_wait 60 zt_differs_from start.png || zt_fail "the level did not open"
# The briefing's title (overlay highlight colour) shows once the level is built.
zt_wait 90 zt_shows_colour 560x20+40+105 255 204 51 || {
  zt_shot nobriefing.png
  cp nobriefing.png "${TMPDIR:-/tmp}/zt-controls-play-nobriefing.png" || true
  zt_fail "no briefing: the level never loaded"
}
zt_key Return # dismiss the briefing: walk mode
zt_wait 10 zt_hides_colour 560x20+40+105 255 204 51 ||
  zt_fail "the briefing stayed up"
sleep 3.5     # the start message lives three seconds

# Walking: each movement key, held, changes the view well beyond what the
# level's own motion does by itself. After w and a, d and s walk back along
# the way just taken, so furniture cannot block them.
noise=$(zt_motion_noise)
for key in w a d s; do
  zt_shot before.png
  zt_hold_until "$key" 8 $((noise * 3 + 400)) before.png ||
    zt_fail "holding $key for 8 s never moved the view past the level noise ($noise)"
done

# On foot b does nothing: the bullet-time bar of the HUD keeps its length.
zt_crop_timebar bar0.png
zt_key b
sleep 2
zt_crop_timebar bar1.png
[[ $(zt_diff bar0.png bar1.png) -lt 20 ]] || zt_fail "b started bullet time on foot"

# Space takes off (the insect's buzz starts, which the game notes on standard
# output); in flight b runs bullet time and the bar shrinks.
buzz_starts() { grep -c '^buzz0$' stdout.log || true; }
buzzed=$(buzz_starts)
zt_key space
took_off() { [[ $(buzz_starts) -gt $buzzed ]]; }
zt_wait 10 took_off || zt_fail "Space did not take off"
zt_key b
bar_shrank() {
  zt_crop_timebar bar2.png
  [[ $(zt_diff bar1.png bar2.png) -ge 20 ]]
}
zt_wait 10 bar_shrank || zt_fail "no bullet time after taking off with Space"
zt_key b

# Option keys post their message at the top of the window, gone after 3 s.
sleep 3.5
for key in F4 F6 F5; do
  zt_crop_messages m0.png
  zt_key "$key"
  zt_wait 10 zt_changed_from m0.png 30 600x30+20+44 || zt_fail "$key posted no message"
  sleep 3.5
done

# Key 2: the free camera leaves the insect's third-person view and 2 comes back.
noise=$(zt_motion_noise)
zt_shot cam0.png
zt_key 2
zt_wait 10 zt_changed_from cam0.png $((noise + 2000)) || zt_fail "key 2 did not leave the insect's view"
zt_shot cam1.png
zt_key 2
zt_wait 10 zt_changed_from cam1.png $((noise + 2000)) || zt_fail "key 2 did not come back"
zt_shot cam2.png
away=$(zt_diff cam0.png cam1.png)
back=$(zt_diff cam0.png cam2.png)
echo "free camera: away $away, back $back, level noise $noise"
[[ "$away" -gt $((back * 2 + noise + 400)) ]] || zt_fail "free camera did not return to the insect's view"

# p pauses (the level is covered by the pause screen) and p resumes.
zt_shot run.png
zt_key p
zt_wait 10 zt_changed_from run.png $((noise * 2 + 20000)) || zt_fail "p did not pause"
zt_shot paused.png
zt_key p
zt_wait 10 zt_changed_from paused.png $((noise * 2 + 20000)) || zt_fail "p did not resume"
zt_running || zt_fail "the game ended during play"

# Delete: the level is released and the start screen is back; Escape ends the game.
zt_key Delete
zt_wait 10 zt_stdout_has "Garbage Collector at work ;-)" || zt_fail "Delete did not release the level"
zt_wait 10 zt_same_as start.png || zt_fail "Delete did not return to the start screen"
zt_key Escape
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "Escape ended the game with exit code $ZT_RC"
echo "controls play: ok"
