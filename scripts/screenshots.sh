#!/usr/bin/env bash
# Makes the README's screenshots on a virtual display of its own: the start screen, the
# first mission in play and the editor, from a scratch copy of the built game folder.
# Usage: scripts/screenshots.sh [OUT_DIR]   (default docs/screenshots; run after a build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
[[ -x build/game/zirpel-trox ]] || { echo "build the game first (./run.sh or scripts/setup.sh)"; exit 1; }
mkdir -p "$out"
scratch=$(mktemp -d /tmp/zt-shots-XXXXXX)
cp -r build/game/. "$scratch/"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
read -r -t 30 display_number <&3
export DISPLAY=":$display_number" LIBGL_ALWAYS_SOFTWARE=1

(cd "$scratch" && exec ./zirpel-trox) >/dev/null 2>&1 &
game_pid=$!
for _ in $(seq 200); do xdotool search --name '^Zirpel Trox$' >/dev/null 2>&1 && break; sleep 0.1; done
win=$(xdotool search --name '^Zirpel Trox$' | head -n 1)
key() { xdotool mousemove --window "$win" 320 240 key --delay 80 "$@"; }
shot() { sleep "$2"; import -window "$win" "$out/$1"; echo "wrote $out/$1"; }

shot start.png 3
key Return; sleep 1; key Return; sleep 8  # START GAME, the first mission: its briefing
key Return; sleep 2                        # into play
xdotool mousemove --window "$win" 320 240 keydown w; sleep 1.2; xdotool keyup w
shot play.png 1
key Delete; sleep 2
key Down Down Return; sleep 1; key Return  # EDITOR, the first level
shot editor.png 10
