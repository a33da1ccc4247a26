#!/usr/bin/env bash
# The same set-up as run.sh plus the test-only packages, then every test under
# a virtual display started (and stopped) here. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test

display=""
for n in $(seq 90 140); do
  if [[ ! -e /tmp/.X${n}-lock && ! -e /tmp/.X11-unix/X${n} ]]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/tmp/zt-xvfb-$$.log 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY="$display"
export LIBGL_ALWAYS_SOFTWARE=1

cd build
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"
