#!/usr/bin/env bash
# Builds a libFuzzer target and runs it for a number of seconds.
#   fuzz/run_fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   fuzz/run_fuzz.sh fuzz_library 30
# The seeds come from fuzz/corpus/NAME (NAME = TARGET without "fuzz_"); the inputs the run
# finds go to a working corpus in the build folder, never into the repository. A crash leaves
# its input in BUILD/artifacts/ and makes the script fail.
# fuzz/TARGET.coverage, when present, names the sources whose coverage guides the target (a
# sanitizer special case list); without it every source is instrumented.
# Environment: KALDO_FUZZ_BUILD (folder of the build folders, default build-fuzz; each target
# gets its own), KALDO_FUZZ_JOBS (parallel workers, default 1), KALDO_FUZZ_MAX_LEN (default 4096).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run_fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
seconds=${2:-30}
shift $(( $# >= 2 ? 2 : 1 ))
build=$(realpath -m "${KALDO_FUZZ_BUILD:-build-fuzz}/$target")
jobs=${KALDO_FUZZ_JOBS:-1}
max_len=${KALDO_FUZZ_MAX_LEN:-4096}

# The subsystems get the coverage instrumentation too, so the fuzzer sees inside them.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
mkdir -p "$build"
rebuild=0
if [[ -f fuzz/$target.coverage ]]; then
  # A copy in the build folder: a changed list rebuilds everything (the compiler reads it).
  cmp -s "fuzz/$target.coverage" "$build/coverage.txt" || rebuild=1
  cp "fuzz/$target.coverage" "$build/coverage.txt"
  flags+=" -fsanitize-coverage-allowlist=$build/coverage.txt"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKALDO_FUZZ=ON -DKALDO_WINDOW=OFF -DKALDO_WERROR=ON -DCMAKE_CXX_FLAGS="$flags" >/dev/null
if (( rebuild )); then
  cmake --build "$build" --target clean >/dev/null
fi
cmake --build "$build" --target "$target" -j "$(nproc)"

name=${target#fuzz_}
seeds=fuzz/corpus/$name
work=$build/corpus-$name
artifacts=$build/artifacts/
mkdir -p "$work" "$artifacts"

echo "== $target for ${seconds}s (seeds $seeds, corpus $work)"
options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -artifact_prefix="$artifacts" -print_final_stats=1)
if (( jobs > 1 )); then
  options+=(-fork="$jobs")
fi
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  "$build/$target" "${options[@]}" "$@" "$work" "$seeds"
