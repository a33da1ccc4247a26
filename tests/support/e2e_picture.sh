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

# zt_differs_from FILE / zt_same_as FILE: a fresh screenshot against a saved one.
zt_differs_from() {
  zt_shot now.png
  [[ $(zt_diff "$1" now.png) -gt 5000 ]]
}
zt_same_as() {
  zt_shot now.png
  [[ $(zt_diff "$1" now.png) -lt 500 ]]
}

# zt_shows_white GEOMETRY: a fresh screenshot has pure white pixels in the region
# (the editor's text lines, for instance).
zt_shows_white() {
  zt_shot region.png
  [[ $(convert region.png -crop "$1" +repage -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:) -gt 40 ]]
}

zt_hides_white() { ! zt_shows_white "$@"; }

# zt_changed_from FILE MIN [GEOMETRY]: a fresh screenshot (cropped to GEOMETRY,
# WxH+X+Y, when given, as FILE was) differs from FILE in at least MIN pixels.
zt_changed_from() {
  zt_shot changed.png
  [[ -n "${3:-}" ]] && convert changed.png -crop "$3" +repage changed.png
  [[ $(zt_diff "$1" changed.png) -ge "$2" ]]
}

# zt_shows_colour GEOMETRY R G B: a fresh screenshot has a pixel of exactly that
# colour in the region (the briefing's title, for instance).
zt_shows_colour() {
  zt_shot region.png
  local hist
  hist=$(convert region.png -crop "$1" +repage -format %c histogram:info:-)
  [[ "$hist" =~ \(\ *$2,\ *$3,\ *$4\) ]]
}
zt_hides_colour() { ! zt_shows_colour "$@"; }

# zt_menu_keys KEY...: menu keys one at a time, each once the menu shows the
# one before. GLUT ignores key repeat: a release and the next press of the same
# key that reach it with one time stamp count as a repeat and both are dropped,
# so Down Down sent together on a busy machine could move the selection once.
zt_menu_keys() {
  local key
  for key in "$@"; do
    zt_shot menu_before.png
    zt_key "$key"
    zt_wait 10 zt_changed_from menu_before.png 30 || return 1
  done
}

# zt_wait_still SECONDS [GEOMETRY]: waits until two screenshots half a second
# apart agree (only inside GEOMETRY, WxH+X+Y, when given).
zt_wait_still() {
  local limit=$1 region=${2:-} tries
  tries=$((limit * 2))
  for ((t = 0; t < tries; t++)); do
    zt_shot still_a.png
    sleep 0.5
    zt_shot still_b.png
    if [[ -n "$region" ]]; then
      convert still_a.png -crop "$region" +repage still_a.png
      convert still_b.png -crop "$region" +repage still_b.png
    fi
    if [[ $(zt_diff still_a.png still_b.png) -lt 200 ]]; then return 0; fi
  done
  return 1
}

# zt_wait_text_still SECONDS GEOMETRY: waits until the white text inside
# GEOMETRY (WxH+X+Y) is the same in two screenshots half a second apart; the
# level drawn behind it may move.
zt_wait_text_still() {
  local limit=$1 region=$2 tries
  tries=$((limit * 2))
  for ((t = 0; t < tries; t++)); do
    zt_shot still_a.png
    sleep 0.5
    zt_shot still_b.png
    for f in still_a.png still_b.png; do
      convert "$f" -crop "$region" +repage -fill black +opaque white "$f"
    done
    if [[ $(zt_diff still_a.png still_b.png) -lt 10 ]]; then return 0; fi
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

# zt_hold_until KEY SECONDS THRESHOLD REFERENCE: holds a key down until a fresh
# screenshot differs from REFERENCE in more than THRESHOLD pixels, or SECONDS
# have passed; then releases it and lets the picture settle. Fails on time-out.
# On a loaded machine the game draws fewer frames a second, so a fixed hold
# says little; waiting for the condition does not depend on the frame rate.
zt_hold_until() {
  local key=$1 limit=$2 threshold=$3 reference=$4 tries ok=1
  tries=$((limit * 4))
  xdotool mousemove --window "$ZT_WIN" 320 240
  xdotool keydown "$key"
  for ((t = 0; t < tries; t++)); do
    sleep 0.25
    zt_shot held.png
    if [[ $(zt_diff "$reference" held.png) -gt "$threshold" ]]; then
      ok=0
      break
    fi
  done
  xdotool keyup "$key"
  sleep 0.3
  return $ok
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
