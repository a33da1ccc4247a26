# Shared helpers for the end-to-end tests: a scratch copy of the game folder,
# the real binary started in it, X input with xdotool, screenshots, and waits
# on conditions (never fixed sleeps for correctness).
# Usage in a test: source "$(dirname "$0")/../support/e2e_lib.sh" "$1"
set -euo pipefail

ZT_GAME_SRC="$1"
ZT_SCRATCH="$(mktemp -d /tmp/zt-e2e-XXXXXX)"
ZT_PID=""
ZT_WIN=""
cp -r "$ZT_GAME_SRC"/. "$ZT_SCRATCH"/
cd "$ZT_SCRATCH"

zt_cleanup() {
  if [[ -n "$ZT_PID" ]] && kill -0 "$ZT_PID" 2>/dev/null; then kill "$ZT_PID" 2>/dev/null || true; fi
  cd /
  rm -rf "$ZT_SCRATCH"
}
trap zt_cleanup EXIT

zt_fail() {
  echo "FAIL: $*" >&2
  [[ -f "$ZT_SCRATCH/stdout.log" ]] && { echo "--- game output ---" >&2; tail -n 40 "$ZT_SCRATCH/stdout.log" >&2; }
  exit 1
}

# zt_wait SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds.
zt_wait() {
  local limit=$1; shift
  local tries=$((limit * 10))
  for ((i = 0; i < tries; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Starts the game in the scratch folder and waits for its window.
zt_start() {
  ./zirpel-trox >stdout.log 2>&1 &
  ZT_PID=$!
  zt_wait 20 xdotool search --name '^Zirpel Trox$' || zt_fail "no window titled Zirpel Trox"
  ZT_WIN=$(xdotool search --name '^Zirpel Trox$' | head -n 1)
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$ZT_WIN" 320 240
}

zt_running() { kill -0 "$ZT_PID" 2>/dev/null; }

# zt_wait_exit SECONDS: waits for the game to end; its exit code is left in ZT_RC.
zt_wait_exit() {
  local limit=$1
  zt_wait "$limit" bash -c "! kill -0 $ZT_PID" || zt_fail "the game did not end"
  ZT_RC=0
  wait "$ZT_PID" || ZT_RC=$?
  ZT_PID=""
}

zt_key() { xdotool mousemove --window "$ZT_WIN" 320 240 key --delay 60 "$@"; }

# zt_shot FILE: a screenshot of the game window.
zt_shot() { import -window "$ZT_WIN" "$1"; }

# zt_stdout_has TEXT: the game printed TEXT on standard output.
zt_stdout_has() { grep -qF -- "$1" stdout.log; }
