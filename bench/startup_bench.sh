#!/usr/bin/env bash
# Whole-process start-up of the command line, side by side with /bin/true (hyperfine):
# kaldo --version, and kaldo --batch of a library holding only the 3 x 3 x 3 cube. A second
# program (another build, e.g. one configured with -DKALDO_HARDEN=OFF) runs beside the first in
# the same run.
#   bench/startup_bench.sh [KALDO_BINARY [OTHER_KALDO_BINARY]]      (default build/kaldo)
set -euo pipefail
programs=("$(realpath "${1:-build/kaldo}")")
[[ -n "${2:-}" ]] && programs+=("$(realpath "$2")")
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'the cube\r\n/SOMA1 the cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n' >"$work/CUBE.HTM"
cd "$work"
commands=('/bin/true')
for p in "${programs[@]}"; do commands+=("$p --version"); done
for p in "${programs[@]}"; do commands+=("$p --batch CUBE"); done
hyperfine -N --warmup 50 --runs "${RUNS:-2000}" "${commands[@]}"
