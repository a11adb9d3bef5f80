#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once normally, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh --test
jobs=$(nproc)

echo "== build and test (Release)"
cmake --preset release >/dev/null  # CMakePresets.json: warnings are errors here
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake --preset sanitize >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== the web page (emscripten) in headless Chromium, against the Release build"
tools/build-web.sh
KALDO_BINARY="$PWD/build/kaldo" node --test --test-concurrency=1 tests/web/page.test.mjs tests/web/look.test.mjs tests/web/look_export.test.mjs tests/web/offline.test.mjs

echo "== short fuzz runs (libFuzzer, clang): the library reader and the key-script reader"
for target in fuzz_library fuzz_key_script; do
  fuzz/run_fuzz.sh "$target" 20 >"build-fuzz-$target.log" 2>&1 || { tail -n 40 "build-fuzz-$target.log"; exit 1; }
  grep -E '^Done [0-9]+ runs|stat::number_of_executed_units' "build-fuzz-$target.log" | tail -n 1
done
echo "fuzz: no crash"
