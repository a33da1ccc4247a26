#!/usr/bin/env bash
# The same set-up as run.sh plus the test-only packages, then every test under
# a virtual display started (and stopped) here. Ends with CTest's summary.
# First the window-free tests run once more in a sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer); ZT_SKIP_SANITIZE=1 skips that.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test
jobs=$(nproc)

if [[ "${ZT_SKIP_SANITIZE:-}" != "1" ]]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZT_SANITIZE=ON -DZT_UNIT_ONLY=ON \
        -DZT_BENCH=OFF -DZT_WERROR=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  echo "== window-free tests under AddressSanitizer and UBSan =="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600 -L unit
fi

# Xvfb picks a free display itself and tells us which (no race with other runs).
# -noreset: by default the server resets whenever its last client leaves and
# refuses connections while it does, so with tests starting and ending in
# parallel a starting test now and then found the display closed.
xvfb_log=$(mktemp /tmp/zt-xvfb-XXXXXX.log)
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$xvfb_log")
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$xvfb_log"' EXIT
read -r -t 30 display_number <&3 || { echo "Xvfb did not start:"; cat "$xvfb_log"; exit 1; }
display=":$display_number"
for _ in $(seq 50); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY="$display"
export LIBGL_ALWAYS_SOFTWARE=1

echo "== all tests =="
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 "$@"
