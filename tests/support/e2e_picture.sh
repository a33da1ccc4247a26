# Picture helpers for the end-to-end tests (after e2e_lib.sh): comparing
# screenshots, the mean brightness of the window, parts of the HUD, and
# holding a key down for a while.

# zt_diff A B: the number of pixels that differ noticeably between two pictures.
zt_diff() {
  local n
  n=$(compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1 || true)
  # compare prints a float in some versions ("1.2e+03"); keep the integer part.
  printf '%.0f\n' "${n%% *}"
}

# zt_mean: mean brightness of the window, 0 to 1.
zt_mean() {
  zt_shot mean.png
  convert mean.png -colorspace Gray -format '%[fx:mean]' info:
}

zt_screen_is_white() { awk -v m="$(zt_mean)" 'BEGIN { exit !(m > 0.85) }'; }
zt_screen_is_not_white() { awk -v m="$(zt_mean)" 'BEGIN { exit !(m < 0.8) }'; }

# zt_wait_still SECONDS: waits until two screenshots half a second apart agree.
zt_wait_still() {
  local limit=$1 tries
  tries=$((limit * 2))
  for ((t = 0; t < tries; t++)); do
    zt_shot still_a.png
    sleep 0.5
    zt_shot still_b.png
    if [[ $(zt_diff still_a.png still_b.png) -lt 200 ]]; then return 0; fi
  done
  return 1
}

# zt_motion_noise: pixels the level changes by itself within a second.
zt_motion_noise() {
  zt_shot noise_a.png
  sleep 1.3
  zt_shot noise_b.png
  zt_diff noise_a.png noise_b.png
}

# zt_hold KEY SECONDS: holds a key down, then waits for the picture to settle.
zt_hold() {
  xdotool mousemove --window "$ZT_WIN" 320 240
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.3
}

# The HUD's bullet-time bar (below the blood bar at 60, 40).
zt_crop_timebar() {
  zt_shot hud.png
  convert hud.png -crop 170x10+55+53 +repage "$1"
}

# The band of timed messages at the top of the window.
zt_crop_messages() {
  zt_shot top.png
  convert top.png -crop 600x30+20+44 +repage "$1"
}
