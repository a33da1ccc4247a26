#!/usr/bin/env bash
# Fuzzes the content readers with libFuzzer (clang, AddressSanitizer + UBSan) in a build
# of its own, build-fuzz/. Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# (default 60 s each, every target; targets: Md2Fuzz MapFuzz MissionFuzz TextureFuzz
# SoundFuzz; ZT_FUZZ_TIMEOUT: the seconds one input may take, default 10). Each target
# starts from its corpus in tests/fuzz/corpus/<name>; new coverage is kept in
# build-fuzz/corpus/<name>, and a crash or hang is written into build-fuzz/findings/<name>/:
# copy it into tests/fuzz/regressions/<name> (replayed by ./test.sh) once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(Md2Fuzz MapFuzz MissionFuzz TextureFuzz SoundFuzz)
command -v clang++ >/dev/null || { echo "fuzzing needs clang (Debian package clang)"; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_FUZZ=ON \
  -DZT_SANITIZE=ON -DZT_UNIT_ONLY=ON -DZT_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${ZT_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")
# Absolute paths: the targets work in scratch folders of their own.
root=$(pwd)
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  echo "== $t for $seconds s =="
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1 \
    "$root/build-fuzz/tests/fuzz_$t" -max_total_time="$seconds" -timeout=${ZT_FUZZ_TIMEOUT:-10} -rss_limit_mb=2048 \
    -close_fd_mask=1 -artifact_prefix="$root/build-fuzz/findings/$t/" -print_final_stats=1 \
    "$root/build-fuzz/corpus/$t" "$root/tests/fuzz/corpus/$t" "$root/tests/fuzz/regressions/$t" 2>&1 | tail -n 12
done
