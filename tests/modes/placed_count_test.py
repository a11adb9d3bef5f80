#!/usr/bin/env python3
"""kaldo --count NAME NUMBER --place ...: the completions of pieces placed in a figure, against
the independent exact cover of tools/make_figures.py, over a table of figures with placements
taken from their solutions, placements that leave no completion, and every placement the
program must refuse.  Usage: placed_count_test.py KALDO REPOSITORY"""

import os
import subprocess
import sys

KALDO, ROOT = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_figures as mf  # noqa: E402

LIBRARY = os.path.join(ROOT, "figures", "SFIGBASE")
# The cube, 27-cube figures of 4 and 8 symmetries, and smaller figures of every kind of cube
# count (4k + 3 with piece 1, 4k without it) and symmetry.
FIGURES = ["1", "4", "28", "180", "183", "187", "191", "193", "197", "201", "203", "205", "206", "207", "208"]

faults = []


def kaldo(*args):
    run = subprocess.run([KALDO, *args], capture_output=True, text=True)
    return run.returncode, run.stdout, run.stderr


def figure_cells(number):
    with open(LIBRARY + ".HTM", "rb") as f:
        lines = f.read().decode("cp437").replace("\r\n", "\n").split("\n")
    i = 0
    while True:
        i = mf.program_search(lines, i, "")
        found, _, digits, _, _, _, after = mf.program_load_block(lines, i + 1, lines[i])
        if found == number:
            return set(digits)
        i = after


def place_text(piece, cells):
    return "%d:%s" % (piece, "/".join("%d,%d,%d" % c for c in sorted(cells)))


def counts_of(stdout):
    """solutions, distinct, rotation_classes, symmetries, rotations of the one row."""
    lines = stdout.splitlines()
    if len(lines) != 2 or not lines[0].startswith("number\tcubes\tsolutions"):
        return None
    row = lines[1].split("\t")
    return tuple(int(row[i]) for i in (2, 3, 5, 6, 7))


def expect_count(number, placed, label):
    args = ["--count", LIBRARY, number]
    for piece, cells in placed.items():
        args += ["--place", place_text(piece, cells)]
    code, out, err = kaldo(*args)
    raw, turned, distinct, symmetries, rotations = mf.count_solutions(figure_cells(number), placed)
    want = (raw, distinct, turned, symmetries, rotations)
    got = counts_of(out) if code == 0 else None
    if got != want:
        faults.append("figure %s, %s (%s): kaldo says %r (exit %d, %s), the independent count %r"
                      % (number, label, " ".join(args[3:]), got, code, err.strip(), want))
    return want


def expect_refusal(number, places, code_wanted, words, label):
    args = ["--count", LIBRARY, number]
    for text in places:
        args += ["--place", text]
    code, out, err = kaldo(*args)
    lines = err.splitlines()
    if code != code_wanted or len(lines) != 1 or words not in lines[0] or out != "":
        faults.append("figure %s, %s (%s): exit %d, %r on standard output, %r; wanted exit %d and one line with %r"
                      % (number, label, " ".join(args[3:]), code, out, err, code_wanted, words))


# The plain row: the same counts as the whole table's row of that figure, and as the independent count.
_, whole, _ = kaldo("--count", LIBRARY, "--jobs", "1")
table = {row.split("\t")[0]: row.split("\t") for row in whole.splitlines()[1:]}
zero_cases = 0
for number in FIGURES:
    code, out, _ = kaldo("--count", LIBRARY, number)
    row = out.splitlines()[1].split("\t") if code == 0 and len(out.splitlines()) == 2 else None
    if row is None or row[:4] + row[5:] != table[number][:4] + table[number][5:]:
        faults.append("figure %s: the row alone %r is not the table's %r" % (number, row, table[number]))
    expect_count(number, {}, "nothing placed")

    cells = figure_cells(number)
    solution = mf.solve(cells)
    pieces = sorted(solution)
    # Pieces of a solution: at least that solution completes them.
    expect_count(number, {pieces[0]: solution[pieces[0]]}, "one piece of a solution")
    if len(pieces) > 1:
        expect_count(number, {p: solution[p] for p in pieces[-2:]}, "two pieces of a solution")
    if len(pieces) > 2:
        expect_count(number, {p: solution[p] for p in pieces}, "every piece of a solution")
    # A placement that leaves no completion, where the figure has one among its first tries.
    tries = 0
    for piece, sets in sorted(mf.placements(cells).items()):
        for at in sorted(sorted(s) for s in sets):
            if tries >= 12:
                break
            tries += 1
            if mf.count_solutions(cells, {piece: set(at)})[0] == 0:
                expect_count(number, {piece: set(at)}, "a placement that leaves none")
                zero_cases += 1
                break
        else:
            continue
        break
if zero_cases < 5:
    faults.append("only %d figures had a placement that leaves none: the table tests too little" % zero_cases)

# Piece 1 in a figure of 4k cubes, which never uses it: no completion.
four = figure_cells("193")
some_v = sorted(sorted(s) for s in mf.placements(four)[1])[0]
if expect_count("193", {1: set(some_v)}, "piece 1 in a figure of 12 cubes")[0] != 0:
    faults.append("piece 1 completes a figure of 12 cubes")

# Piece 5 of a solution of the cube mirrored (columns reversed) is the shape of piece 6, never of 5.
cube_solution = mf.solve(figure_cells("1"))
mirrored = set((l, r, 4 - c) for l, r, c in cube_solution[5])
expect_refusal("1", [place_text(5, mirrored)], 1, "piece 5 is not the shape of that piece", "a mirrored 5 as piece 5")
expect_count("1", {6: mirrored}, "a mirrored 5 as piece 6")
expect_refusal("1", [place_text(6, cube_solution[5])], 1, "piece 6 is not the shape", "piece 5's cells as piece 6")
# Every refusal: one line, exit 1 for a placement that cannot stand, 2 for a malformed value.
v = place_text(1, cube_solution[1])
others = [p for p in sorted(cube_solution) if p != 1]
expect_refusal("1", [v, v], 1, "piece 1 is placed twice", "a piece placed twice")
# Eight placements: the first fault among the first seven, else the eighth is a piece placed twice.
every = [place_text(p, cube_solution[p]) for p in sorted(cube_solution)]
expect_refusal("1", [every[0], every[0]] + every[1:], 1, "piece 1 is placed twice", "eight, a piece twice among seven")
expect_refusal("1", every + [every[3]], 1, "piece 4 is placed twice", "eight, seven sound")
expect_count("1", {p: cube_solution[p] for p in cube_solution}, "a whole solution")
expect_refusal("1", ["1:1,1,1/1,1,2/1,1,1"], 1, "piece 1 names a cell twice", "a cell given twice")
expect_refusal("1", ["1:1,1,3/1,1,4/1,2,3"], 1, "piece 1 has a cell that is not a cube of the figure",
               "a cell outside the figure")
expect_refusal("1", ["1:0,1,1/1,1,1/1,2,1"], 1, "not a cube of the figure", "level 0")
expect_refusal("1", ["1:1,1,1/1,1,2/1,2,2/2,2,2"], 1, "piece 1 is not the shape", "four cells for piece 1")
expect_refusal("1", ["3:1,1,1/1,1,2/1,1,3/1,2,1"], 1, "piece 3 is not the shape", "an L given as the T")
expect_refusal("1", ["1:1,1,1/1,1,2/1,1,3"], 1, "piece 1 is not the shape", "three in a row")
# A T over a cube of the V placed before it.
over = sorted(sorted(s) for s in mf.placements(figure_cells("1"))[3] if s & set(cube_solution[1]))[0]
expect_refusal("1", [v, place_text(3, over)], 1, "piece 3 overlaps a piece placed before it", "an overlap")
for bad in ["", "3", "3:", "0:1,1,1/1,1,2/1,1,3", "8:1,1,1/1,1,2/1,1,3", "3:1,1,1/1,1,2", "3:1,1/1,1,2/1,1,3",
            "3:1,1,1/1,1,2/1,1,3/1,2,1/1,2,2", "3:1,1,1/1,1,2/1,1,3/", "3:1,1,1;1,1,2;1,1,3", "3:1,1,a/1,1,2/1,1,3",
            "3:1,1,1000/1,1,2/1,1,3", "3: 1,1,1/1,1,2/1,1,3", "33:1,1,1/1,1,2/1,1,3"]:
    expect_refusal("1", [bad], 2, "--place", "the malformed %r" % bad)
# --place needs the figure; a figure that is not there.
code, _, err = kaldo("--count", LIBRARY, "--place", v)
if code != 2 or "--place needs a figure number" not in err:
    faults.append("--place without a figure number: exit %d, %r" % (code, err))
code, _, err = kaldo("--count", LIBRARY, "NOSUCH", "--place", v)
if code != 2 or "there is no figure NOSUCH" not in err:
    faults.append("--place in a figure that is not there: exit %d, %r" % (code, err))

for fault in faults:
    print(fault)
print("FAILED: %d faults" % len(faults) if faults else "OK: the placed counts agree")
sys.exit(1 if faults else 0)
