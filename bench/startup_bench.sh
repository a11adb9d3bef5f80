#!/usr/bin/env bash
# Whole-process start-up of the command line, side by side with /bin/true (hyperfine):
# kaldo --version, and kaldo --batch of a library holding only the 3 x 3 x 3 cube.
#   bench/startup_bench.sh [KALDO_BINARY]      (default build/kaldo)
set -euo pipefail
kaldo=$(realpath "${1:-build/kaldo}")
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'the cube\r\n/SOMA1 the cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n' >"$work/CUBE.HTM"
cd "$work"
hyperfine -N --warmup 50 --runs "${RUNS:-2000}" '/bin/true' "$kaldo --version" "$kaldo --batch CUBE"
