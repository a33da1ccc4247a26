#!/usr/bin/env bash
# Playing a level with the keyboard: w/a/s/d walk, Space takes off (bullet time
# then runs, which it never does on foot), option keys post their messages,
# 2 toggles the free camera, p pauses and resumes, Delete returns to the start
# screen and Escape ends the game with exit code 0.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../support/e2e_lib.sh" "$1"
source "$here/../support/e2e_picture.sh"

zt_start
zt_wait_still 20 || zt_fail "the start screen never settled"
zt_shot start.png
zt_key Return # START GAME
zt_key Return # the first mission of the list
zt_wait 60 zt_differs_from start.png || zt_fail "the level did not open"
zt_wait_still 60 || zt_fail "the level never finished loading (briefing)"
zt_key Return # dismiss the briefing: walk mode
sleep 3.5     # the start message lives three seconds
zt_wait_still 20 || true

# Walking: each movement key, held, changes the view well beyond what the
# level's own motion does by itself.
for key in w a s d; do
  noise=$(zt_motion_noise)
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

# Space takes off; in flight b runs bullet time and the bar shrinks.
zt_key space
sleep 0.3
zt_key b
sleep 2.5
zt_crop_timebar bar2.png
zt_key b
[[ $(zt_diff bar1.png bar2.png) -ge 20 ]] || zt_fail "no bullet time after taking off with Space"

# Option keys post their message at the top of the window, gone after 3 s.
sleep 3.5
for key in F4 F6 F5; do
  zt_crop_messages m0.png
  zt_key "$key"
  sleep 0.3
  zt_crop_messages m1.png
  [[ $(zt_diff m0.png m1.png) -ge 30 ]] || zt_fail "$key posted no message"
  sleep 3.5
done

# Key 2: the free camera leaves the insect's third-person view and 2 comes back.
zt_wait_still 10 || true
noise=$(zt_motion_noise)
zt_shot cam0.png
zt_key 2
sleep 0.4
zt_shot cam1.png
zt_key 2
sleep 0.4
zt_shot cam2.png
away=$(zt_diff cam0.png cam1.png)
back=$(zt_diff cam0.png cam2.png)
[[ "$away" -gt $((back * 2 + noise + 400)) ]] || zt_fail "free camera: away $away, back $back, noise $noise"

# p pauses (the level is covered by the pause screen) and p resumes.
zt_shot run.png
zt_key p
sleep 0.5
zt_shot paused.png
[[ $(zt_diff run.png paused.png) -gt 2000 ]] || zt_fail "p did not pause"
zt_key p
sleep 0.5
zt_shot resumed.png
[[ $(zt_diff paused.png resumed.png) -gt 2000 ]] || zt_fail "p did not resume"
zt_running || zt_fail "the game ended during play"

# Delete: the level is released and the start screen is back; Escape ends the game.
zt_key Delete
zt_wait 10 zt_stdout_has "Garbage Collector at work ;-)" || zt_fail "Delete did not release the level"
zt_wait 10 zt_same_as start.png || zt_fail "Delete did not return to the start screen"
zt_key Escape
zt_wait_exit 10
[[ "$ZT_RC" -eq 0 ]] || zt_fail "Escape ended the game with exit code $ZT_RC"
echo "controls play: ok"
