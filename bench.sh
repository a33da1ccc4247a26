#!/usr/bin/env bash
# Builds the benchmarks in release mode into build-release/, runs every one that
# bench/CMakeLists.txt builds (each target named *_bench) under a virtual display
# started (and stopped) here, and prints one line per figure, "name: value"; the
# ratios come last. bench/README.md says what each figure means.
# Extra arguments go to every benchmark program (e.g. --benchmark_filter=frame/).
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
          libopenal-dev libalut-dev libfreeimage-dev libgtest-dev libbenchmark-dev xvfb
          x11-utils jq libbullet-dev libembree-dev libfcl-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

build=build-release
jobs=${ZT_BENCH_JOBS:-4}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZT_BENCH=ON >/dev/null
# Every benchmark program the bench folder builds, whoever added it.
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \([A-Za-z0-9_]*_bench\)\b.*/\1/p')
if ((${#targets[@]} == 0)); then
  echo "no benchmark programs found (is Google Benchmark installed?)" >&2
  exit 1
fi
# The frame benchmarks read the assembled game folder: its text and generated content.
cmake --build "$build" -j "$jobs" --target game_data game_content "${targets[@]}" >/dev/null

xvfb_log=$(mktemp /tmp/zt-xvfb-XXXXXX.log)
out_dir=$(mktemp -d /tmp/zt-bench-XXXXXX)
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$xvfb_log")
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$xvfb_log" "$out_dir"' EXIT
read -r -t 30 display_number <&3 || { echo "Xvfb did not start:"; cat "$xvfb_log"; exit 1; }
for _ in $(seq 50); do
  xdpyinfo -display ":$display_number" >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY=":$display_number"
export LIBGL_ALWAYS_SOFTWARE=1

# Google Benchmark's JSON: each run's time, then each of its counters; counters
# named ratio_* are held back and printed after everything else.
figures() {
  jq -r '
    .benchmarks[] | select(.run_type == "iteration") | select(.error_occurred != true)
    | (.name | sub("/iterations:[0-9]+"; "") | sub("/real_time$"; "") | sub("/manual_time$"; "")) as $n
    | (if (.iterations == 1) then empty
       else "\($n): \(.real_time | . * 1000 | round / 1000) \(.time_unit)" end),
      (to_entries[]
       | select(.key | IN("name", "family_index", "per_family_instance_index", "run_name",
                          "run_type", "repetitions", "repetition_index", "threads",
                          "iterations", "real_time", "cpu_time", "time_unit", "label",
                          "error_occurred", "error_message", "aggregate_name",
                          "aggregate_unit") | not)
       | select(.value | type == "number")
       | "\($n)/\(.key): \(.value | . * 1000 | round / 1000)")' "$1"
}

status=0
root=$PWD
for t in "${targets[@]}"; do
  exe=$(find "$build/bench" -maxdepth 1 -type f -name "$t" -perm -u+x | head -n 1)
  [[ -n "$exe" ]] || continue
  # Each program runs in a scratch folder of its own: the game writes its logs there.
  run_dir="$out_dir/$t"
  mkdir -p "$run_dir"
  if ! (cd "$run_dir" && "$root/$exe" --benchmark_out="$out_dir/$t.json" \
        --benchmark_out_format=json "$@" >"$out_dir/$t.log" 2>&1); then
    echo "$t failed; its last lines:" >&2
    tail -n 20 "$out_dir/$t.log" >&2
    status=1
  fi
  [[ -s "$out_dir/$t.json" ]] && figures "$out_dir/$t.json" >>"$out_dir/figures.txt"
done
grep -v '/ratio_' "$out_dir/figures.txt" || true
grep '/ratio_' "$out_dir/figures.txt" || true
exit $status
