#!/usr/bin/env bash
# Side-by-side speed of this checkout's HEAD against an earlier commit: both built as plain
# Release (no hardening) in worktrees of their own, the solver benchmarks run alternately on one
# core, the whole-process batch of the bundled library timed in pairs (farm-bench, when present)
# and, with valgrind, the instructions each build executes for that batch (exact, where times on a
# busy machine are not).
# Usage: bench/compare_speed.sh BASE_REV [ROUNDS] [PAIRS]
set -euo pipefail
base_rev=${1:?usage: bench/compare_speed.sh BASE_REV [ROUNDS] [PAIRS]}
rounds=${2:-9}
pairs=${3:-21}
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/kaldo-speed.XXXXXX)
trap 'git -C "$source" worktree remove --force "$work/new" >/dev/null 2>&1 || true
      git -C "$source" worktree remove --force "$work/base" >/dev/null 2>&1 || true' EXIT
git -C "$source" worktree add -q --detach "$work/new" HEAD
git -C "$source" worktree add -q --detach "$work/base" "$base_rev"
for side in new base; do
  echo "building $side: $(git -C "$work/$side" log --oneline -1)" >&2
  cmake -S "$work/$side" -B "$work/$side/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDO_BENCH=ON \
    -DKALDO_HARDEN=OFF -DKALDO_WINDOW=OFF -Wno-dev --no-warn-unused-cli >/dev/null
  cmake --build "$work/$side/build" -j "$(nproc)" --target solve_bench kaldo >/dev/null
done

filter='BM_(Cube|CubeQuiet|Box2x3x4|NoSolution27|NoSolution27Quiet|LibrarySfigbase|LibraryNosol|LibraryNosolQuiet|CostPerPlacementSfigbase)$'
pin=()
command -v taskset >/dev/null && pin=(taskset -c 1)
for i in $(seq 1 "$rounds"); do
  for side in new base; do
    (cd "$work/$side" && "${pin[@]}" build/solve_bench --benchmark_filter="$filter" --benchmark_format=json \
      >"$work/$side-$i.json" 2>/dev/null)
  done
done
python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def times(side):
    out = {}
    for i in range(1, rounds + 1):
        for b in json.load(open(f"{work}/{side}-{i}.json"))["benchmarks"]:
            out.setdefault(b["name"], []).append(b["cpu_time"])
    return out
new, base = times("new"), times("base")
print(f"solve_bench, CPU time, {rounds} rounds alternately")
print("| benchmark | base min | new min | new/base (minimums) | new/base (medians) |")
print("|---|---|---|---|---|")
for name in new:
    if name in base:
        print(f"| {name} | {min(base[name]):.1f} | {min(new[name]):.1f} | {min(new[name]) / min(base[name]):.3f} | "
              f"{statistics.median(new[name]) / statistics.median(base[name]):.3f} |")
PY

for side in new base; do mkdir -p "$work/$side-lib" && cp "$source"/figures/*.HTM "$work/$side-lib/"; done
if command -v farm-bench >/dev/null; then
  echo "the whole process: kaldo --batch SFIGBASE, ten a run (A new, B base)"
  farm-bench -n "$pairs" --timeout 900 \
    --vs "sh -c 'cd $work/base-lib && for i in 1 2 3 4 5 6 7 8 9 10; do $work/base/build/kaldo --batch SFIGBASE >/dev/null 2>&1; done'" \
    -- sh -c "cd $work/new-lib && for i in 1 2 3 4 5 6 7 8 9 10; do $work/new/build/kaldo --batch SFIGBASE >/dev/null 2>&1; done" |
    grep -E '^(A|B) cpu|^A/B'
fi
if command -v valgrind >/dev/null; then
  echo "instructions executed (callgrind): | library | base | new | new/base |"
  for library in SFIGBASE NOSOL; do
    for side in new base; do
      (cd "$work/$side-lib" && valgrind --tool=callgrind --callgrind-out-file="$work/cg.$side" \
        "$work/$side/build/kaldo" --batch "$library" 2>&1 | sed -n 's/.*Collected : //p') >"$work/ir.$side"
    done
    python3 -c "import sys; n, b = (int(open(f).read()) for f in sys.argv[2:]); print(f'| {sys.argv[1]} | {b:,} | {n:,} | {n / b:.4f} |')" \
      "$library" "$work/ir.new" "$work/ir.base"
  done
fi
