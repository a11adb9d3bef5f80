#!/usr/bin/env bash
# Side-by-side speed of this checkout's HEAD against earlier commits, each built twice in a
# worktree of its own: as it ships (the default options, Debian's hardening included) and plain
# (-DKALDO_HARDEN=OFF). For each task of the table below it counts the instructions every build
# executes (valgrind's callgrind: exact, where times on a busy machine are not) and times the
# whole processes in interleaved rounds on one core (every build once a round, the ratios taken
# round by round, medians); then the solver benchmarks of the shipped builds, alternately.
#   bench/compare_speed.sh BASE_REV [REV ...]
# Ratios are against BASE_REV as it ships; HEAD comes last. PAIRS (default 41) sets the timed
# rounds, ROUNDS (default 5) the solver benchmark's, CPU (default 1) the core.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: bench/compare_speed.sh BASE_REV [REV ...]" >&2; exit 2; }
pairs=${PAIRS:-41}
rounds=${ROUNDS:-5}
cpu=${CPU:-1}
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/kaldo-speed.XXXXXX)
revs=("$@" HEAD)
sides=()
# The libraries and the reports live in memory where the system offers it (/dev/shm): the disk's
# own work when a report replaces another is no part of the program's time.
shm=$(mktemp -d /dev/shm/kaldo-speed.XXXXXX 2>/dev/null || mktemp -d "$work/lib.XXXXXX")
cleanup() {
  for side in "${sides[@]}"; do git -C "$source" worktree remove --force "$work/$side" >/dev/null 2>&1 || true; done
  rm -rf "$work" "$shm"
}
trap cleanup EXIT

# The builds: <side>/shipped and <side>/plain.
for i in "${!revs[@]}"; do
  side="s$i"
  sides+=("$side")
  git -C "$source" worktree add -q --detach "$work/$side" "${revs[$i]}"
  echo "building ${revs[$i]}: $(git -C "$work/$side" log --oneline -1 | cut -c1-80)" >&2
  for kind in shipped plain; do
    harden=ON; [[ $kind == plain ]] && harden=OFF
    cmake -S "$work/$side" -B "$work/$side/$kind" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALDO_HARDEN=$harden \
      -DKALDO_BENCH=ON -DBUILD_TESTING=OFF -Wno-dev --no-warn-unused-cli >/dev/null
    cmake --build "$work/$side/$kind" -j 8 --target kaldo solve_bench solutions_bench >/dev/null
  done
done

# The libraries: the cube alone, one figure without a solution, 120 mixed figures (101 of
# SFIGBASE.HTM, then the 19 of NOSOL.HTM), 2,000 generated ones, and the two bundled libraries.
lib="$work/lib"
mkdir -p "$lib"
cp "$source"/figures/*.HTM "$lib/"
"$work/s$((${#revs[@]} - 1))/plain/solutions_bench" --library "$lib/GEN2000.HTM"
python3 - "$lib" <<'PY'
import sys
lib = sys.argv[1]
def figures(name):
    blocks, block = [], None
    for line in open(f"{lib}/{name}", "rb").read().decode("latin-1").split("\r\n"):
        if line.startswith("/SOMA") and not line.startswith("/SOMAEND"):
            block = [line]
            blocks.append(block)
        elif block is not None:
            block.append(line)
            if line == "---":
                block = None
    return blocks
def write(name, blocks):
    text = "A library for the speed comparison\r\n\r\n"
    for i, b in enumerate(blocks, 1):
        title = b[0].split(" ", 1)[1] if " " in b[0] else ""
        text += f"/SOMA{i} {title}\r\n" + "\r\n".join(b[1:]) + "\r\n"
    open(f"{lib}/{name}", "wb").write((text + "/SOMAEND\r\n").encode("latin-1"))
sfig, nosol = figures("SFIGBASE.HTM"), figures("NOSOL.HTM")
write("CUBE.HTM", sfig[:1])
write("NONE1.HTM", nosol[:1])
write("MIX120.HTM", sfig[:101] + nosol[:19])
PY
builds=()
for side in "${sides[@]}"; do
  for kind in shipped plain; do
    builds+=("$work/$side/$kind")
    cp -r "$lib" "$shm/$side-$kind"
    ln -s "$shm/$side-$kind" "$work/$side/$kind/lib"
  done
done

tasks=("--version" "--batch CUBE" "--batch NONE1" "--batch MIX120" "--batch GEN2000" "--count CUBE --jobs 1"
       "--count CUBE" "--count NOSOL")
names=("start-up: kaldo --version" "the cube's first solution (--batch CUBE)" "a figure without a solution"
       "120 mixed figures, one process" "2,000 figures, one process" "all solutions of the cube, --count --jobs 1"
       "the cube counted, default jobs" "a small library counted (NOSOL.HTM), default jobs")

# Instructions, every build, every task.
if command -v valgrind >/dev/null; then
  for t in "${!tasks[@]}"; do
    for b in "${builds[@]}"; do
      # shellcheck disable=SC2086
      (cd "$b/lib" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$b/kaldo" ${tasks[$t]} 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p') >>"$work/ir.$t"
    done
  done
fi

python3 - "$work" "$pairs" "$cpu" "${#revs[@]}" "${revs[@]}" -- "${builds[@]}" -- "${tasks[@]}" -- "${names[@]}" <<'PY'
import os, shutil, statistics, sys, time
args = sys.argv[1:]
work, pairs, cpu, nrevs = args[0], int(args[1]), int(args[2]), int(args[3])
revs = args[4:4 + nrevs]
rest = args[4 + nrevs + 1:]
cut = rest.index("--")
builds, rest = rest[:cut], rest[cut + 1:]
cut = rest.index("--")
tasks, names = rest[:cut], rest[cut + 1:]
os.sched_setaffinity(0, {cpu})
null = os.open(os.devnull, os.O_WRONLY)
actions = [(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]

def run(argv, folder):
    os.chdir(folder)
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, _, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime

labels = []
for r in revs:
    labels += [f"{r} shipped", f"{r} plain"]
print(f"Instructions (callgrind) and whole-process times, {pairs} interleaved rounds on cpu {cpu}; "
      "ratios against the first build, medians of the round-by-round ratios.\n")
print("| task | " + " | ".join(labels) + " |")
print("|---" * (len(labels) + 1) + "|")
true_wall, true_cpu = [], []
for t, task in enumerate(tasks):
    ir = []
    if os.path.exists(f"{work}/ir.{t}"):
        ir = [int(x) for x in open(f"{work}/ir.{t}").read().split()]
    walls = [[] for _ in builds]
    cpus = [[] for _ in builds]
    # Each program is written anew before its task: how long a program's file has been in the
    # system's cache, and in which pieces, moves its start-up by up to 7 %, the same program
    # copied a minute earlier and ten minutes earlier; written anew, every build starts alike.
    for b in builds:
        shutil.copy2(f"{b}/kaldo", f"{b}/kaldo.new")
        os.replace(f"{b}/kaldo.new", f"{b}/kaldo")
    for _ in range(3):  # warm-up
        for b in builds:
            run([f"{b}/kaldo"] + task.split(), f"{b}/lib")
    for i in range(pairs):
        if t == 0:
            w, c = run(["/bin/true"], "/")
            true_wall.append(w)
            true_cpu.append(c)
        order = list(range(len(builds)))
        order = order[i % len(order):] + order[:i % len(order)]  # no build always first
        for k in order:
            w, c = run([f"{builds[k]}/kaldo"] + task.split(), f"{builds[k]}/lib")
            walls[k].append(w)
            cpus[k].append(c)
    cells = []
    for k in range(len(builds)):
        cell = []
        if ir:
            cell.append(f"{ir[k] / 1e6:.2f} M instr ({ir[k] / ir[0]:.3f})")
        wall = statistics.median(a / b for a, b in zip(walls[k], walls[0]))
        proc = statistics.median(a / b for a, b in zip(cpus[k], cpus[0]) if b > 0)
        cell.append(f"{statistics.median(walls[k]) * 1e3:.2f} ms wall ({wall:.3f}), cpu {proc:.3f}")
        cells.append("<br>".join(cell))
    print(f"| {names[t]} | " + " | ".join(cells) + " |")
    if t == 0 or task == "--batch CUBE":
        above = [f"{labels[k]} {(statistics.median(walls[k]) - statistics.median(true_wall)) * 1e3:.3f} ms wall, "
                 f"{(statistics.median(cpus[k]) - statistics.median(true_cpu)) * 1e3:.3f} ms cpu" for k in range(len(builds))]
        print(f"|  | above /bin/true ({statistics.median(true_wall) * 1e3:.3f} ms wall): " + "; ".join(above) + " |")
PY

filter='BM_(Cube|CubeQuiet|Box2x3x4|NoSolution27|NoSolution27Quiet|LibrarySfigbase|LibraryNosol|LibraryNosolQuiet)$'
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")
for i in $(seq 1 "$rounds"); do
  for side in "${sides[@]}"; do
    (cd "$work/$side" && "${pin[@]}" shipped/solve_bench --benchmark_filter="$filter" --benchmark_format=json \
      >"$work/$side-$i.json" 2>/dev/null)
  done
done
python3 - "$work" "$rounds" "${sides[@]}" <<'PY'
import json, statistics, sys
work, rounds, sides = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
def times(side):
    out = {}
    for i in range(1, rounds + 1):
        for b in json.load(open(f"{work}/{side}-{i}.json"))["benchmarks"]:
            out.setdefault(b["name"], []).append(b["cpu_time"])
    return out
runs = [times(s) for s in sides]
print(f"\nsolve_bench of the shipped builds, CPU time (µs), {rounds} rounds alternately: minimum (ratio of the medians)")
print("| benchmark | " + " | ".join(sides) + " |")
print("|---" * (len(sides) + 1) + "|")
for name in runs[0]:
    if all(name in r for r in runs):
        base = statistics.median(runs[0][name])
        print(f"| {name} | " + " | ".join(f"{min(r[name]):.1f} ({statistics.median(r[name]) / base:.3f})" for r in runs) + " |")
PY
