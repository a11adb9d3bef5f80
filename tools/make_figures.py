#!/usr/bin/env python3
"""Make the figure libraries that KALDO ships: figures/SFIGBASE.HTM and figures/NOSOL.HTM.

    python3 tools/make_figures.py          write both libraries (refuses on any fault)
    python3 tools/make_figures.py --check  re-read both libraries and verify them
                                           (optionally: --check DIR, libraries in DIR)
    python3 tools/make_figures.py --draft  list every design with its count and state
    python3 tools/make_figures.py --count FILE...   count every solution of every figure
    python3 tools/make_figures.py --count-check FILE   the counts its descriptions give

Figure designs
--------------
Each figure is written below as a call  F(name, description, grid).  The grid is a block of
text with one line per row (row 1 first).  A line holds one word per level, separated by
blanks, LOWEST LEVEL FIRST (level 1 is the leftmost word).  In a word '#' is a cube and '.' an
empty cell, one character per column.  The 3x3x3 cube is thus

    ### ### ###
    ### ### ###
    ### ### ###

and a two-step staircase two rows deep is   "## .#" / "## .#"   (level 1 full, level 2 at the
right).  Designs are normalised when read (empty outer levels, rows and columns are dropped), so
every written figure has a cube in its lowest level, its first row and its first column.  The
description may be one line, or two lines separated by " | ".

Besides the hand-made figures there are families made by small functions: corner stacks and
city blocks (height maps), stepped walls, letters, digits and side views of animals and things
(drawn flat and made two or three cubes thick), and the cube with one cube moved.  A family
walks its candidates in a fixed order and keeps the buildable new shapes, so every run writes
the same files.  Numbering: the 27-cube figures first (the cube is figure 1, then the hand-made
figures, then the families), then the smaller figures, smallest first.  Every figure is checked before anything is written:
cube count, checkerboard balance, distinct shape under all 48 rotations and mirror images,
solvable with the seven pieces (an exact-cover search over all placements, made from the
pieces' cube coordinates and the 24 proper rotations), and each piece's placement list short
enough for the program's 160-entry table.  Figures in NOSOL pass the count and balance checks
but must have NO solution.

File head
---------
The program lists the head of a library when it asks for a figure number: it skips a section
that starts at a line containing "<HTML>" and ends at a line containing "<!/SOMAHEAD>" or
"</HTML>", lists the line after it without testing it, and then lists lines (leaving out lines
with "<!--") up to the first line that holds "/SOMA" in its first 39 characters.  The
next-figure key and the number search, on the other hand, take ANY line that contains "/SOMA"
for a figure tag.  A "<!/SOMAHEAD>" line would therefore be loaded by the next-figure key as an
empty figure named "HEAD>".  So the browser part of the head (title, heading, paragraphs) ends
with the line

    <!-- </HTML> ... -->

which ends the program's skipped section (it contains "</HTML>") while a browser sees only a
comment; the same line opens the <PRE> that holds the figure list.  No line before the first
figure contains "/SOMA" (the paragraphs spell it "&#47;SOMA"), so the next-figure key right
after opening the library loads figure 1.  The few plain lines after the comment are what the
program's head listing shows; they are at most 50 characters long.  --check simulates both the
head listing and the next-figure search.
"""

import sys
import os
import re
import itertools
import textwrap

HERE = os.path.dirname(os.path.abspath(__file__))
FIGDIR = os.path.join(os.path.dirname(HERE), "figures")

VALID_COUNTS = (3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24, 27)
MAX_EXTENT = 16
TABLE_SIZE = 160          # entries per piece in the program's placement table

# --------------------------------------------------------------------------------------------
# The seven pieces, as (level, row, column) cube coordinates.
PIECES = {
    1: ((0, 0, 0), (0, 1, 0), (0, 0, 1)),                    # three-cube L
    2: ((0, 0, 0), (0, 0, 1), (0, 0, 2), (0, 1, 0)),         # four-cube L
    3: ((0, 0, 0), (0, 0, 1), (0, 0, 2), (0, 1, 1)),         # T
    4: ((0, 0, 1), (0, 0, 2), (0, 1, 0), (0, 1, 1)),         # skew
    5: ((0, 0, 0), (0, 0, 1), (0, 1, 1), (1, 0, 0)),         # twisted, right hand
    6: ((0, 0, 0), (0, 1, 0), (0, 1, 1), (1, 0, 0)),         # twisted, left hand
    7: ((0, 0, 0), (0, 0, 1), (0, 1, 0), (1, 0, 0)),         # corner
}


def _det(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def _all_matrices():
    mats = []
    for perm in itertools.permutations(range(3)):
        for signs in itertools.product((1, -1), repeat=3):
            m = [[0] * 3 for _ in range(3)]
            for i in range(3):
                m[i][perm[i]] = signs[i]
            mats.append(m)
    return mats


SYMMETRIES = _all_matrices()                                  # 48: rotations and mirrors
ROTATIONS = [m for m in SYMMETRIES if _det(m) == 1]           # 24 proper rotations


def apply(m, cell):
    return tuple(m[i][0] * cell[0] + m[i][1] * cell[1] + m[i][2] * cell[2] for i in range(3))


def normalise(cells):
    lo = [min(c[i] for c in cells) for i in range(3)]
    return tuple(sorted(tuple(c[i] - lo[i] for i in range(3)) for c in cells))


def canonical(cells):
    return min(normalise([apply(m, c) for c in cells]) for m in SYMMETRIES)


def orientations(piece):
    return sorted(set(normalise([apply(m, c) for c in PIECES[piece]]) for m in ROTATIONS))


ORIENTATIONS = {p: orientations(p) for p in PIECES}


def placements(cells):
    """Every distinct cell set each piece can cover inside the figure (cells: a set)."""
    result = {}
    for p in PIECES:
        found = set()
        for shape in ORIENTATIONS[p]:
            a = shape[0]
            for c in cells:
                d = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
                moved = frozenset((s[0] + d[0], s[1] + d[1], s[2] + d[2]) for s in shape)
                if moved <= cells:
                    found.add(moved)
        result[p] = found
    return result


def imbalance(cells):
    odd = sum((c[0] + c[1] + c[2]) % 2 for c in cells)
    return abs(2 * odd - len(cells))


def solve(cells):
    """First solution as {piece: cellset}, or None.  Plain exact cover: fill the lowest empty
    cell with every placement whose lowest cell it is; each piece at most once.  The cell count
    decides the piece set by itself (4m+3 cells need piece 1, 4m cells cannot use it)."""
    order = sorted(cells)
    index = {c: i for i, c in enumerate(order)}
    full = (1 << len(order)) - 1
    by_low = [[] for _ in order]
    for p, sets in placements(set(cells)).items():
        for s in sets:
            mask = 0
            for c in s:
                mask |= 1 << index[c]
            low = (mask & -mask).bit_length() - 1
            by_low[low].append((p, mask, s))
    chosen = []

    def search(filled, used):
        if filled == full:
            return True
        free = ~filled & full
        low = (free & -free).bit_length() - 1
        for p, mask, s in by_low[low]:
            if used >> p & 1 or mask & filled:
                continue
            chosen.append((p, s))
            if search(filled | mask, used | (1 << p)):
                return True
            chosen.pop()
        return False

    if search(0, 0):
        return dict(chosen)
    return None


def table_fits(cells):
    """The program puts (6 - m) virtual placements in front of each four-cube piece's list;
    every real placement must still fit the 160 entries."""
    n = len(cells)
    u = 6 - n // 4 if n < 27 else 0
    if n == 24:
        u = 0
    counts = {p: len(s) for p, s in placements(set(cells)).items()}
    worst = max([counts[1]] + [counts[p] + u for p in range(2, 8)])
    return worst <= TABLE_SIZE, counts


# --------------------------------------------------------------------------------------------
# Reading the designs.

class Figure:
    def __init__(self, name, desc, cells):
        self.name = name
        self.desc = desc
        self.cells = cells          # set of (level, row, column), 1-based, normalised
        self.levels = max(c[0] for c in cells)
        self.rows = max(c[1] for c in cells)
        self.cols = max(c[2] for c in cells)


def parse_grid(text):
    lines = [ln.split() for ln in text.strip("\n").splitlines() if ln.strip()]
    nlev = len(lines[0])
    cells = []
    for r, words in enumerate(lines):
        if len(words) != nlev:
            raise ValueError("row %d has %d levels, not %d" % (r + 1, len(words), nlev))
        for lv, word in enumerate(words):
            for c, ch in enumerate(word):
                if ch == '#':
                    cells.append((lv, r, c))
                elif ch != '.':
                    raise ValueError("bad character %r" % ch)
    if not cells:
        raise ValueError("empty figure")
    return set((a + 1, b + 1, c + 1) for a, b, c in normalise(cells))


def cells_to_grid(cells):
    """Back to the design notation (used for families and for messages)."""
    L = max(c[0] for c in cells)
    R = max(c[1] for c in cells)
    C = max(c[2] for c in cells)
    out = []
    for r in range(1, R + 1):
        out.append(" ".join("".join('#' if (lv, r, c) in cells else '.'
                                    for c in range(1, C + 1)) for lv in range(1, L + 1)))
    return "\n".join(out)


DESIGNS = []        # (library, section, name, desc, grid text or cell set)


def F(name, desc, grid, lib="SFIGBASE"):
    DESIGNS.append((lib, name, desc, grid))


def N(name, desc, grid):
    F(name, desc, grid, lib="NOSOL")


def heights(layout):
    """A figure without overhangs, written as a map of column heights: one word per row,
    one digit per column (the stack of cubes standing on that square)."""
    cells = set()
    for r, word in enumerate(layout.split(), 1):
        for c, ch in enumerate(word, 1):
            for lv in range(1, int(ch, 36) + 1):
                cells.add((lv, r, c))
    return cells


def prism(pattern, depth=3):
    """A flat pattern stood upright and made depth cubes thick.  pattern: one word per level,
    HIGHEST level first (as the letter is read), '#' a cube."""
    words = pattern.split()
    cells = set()
    for k, word in enumerate(words):
        lv = len(words) - k
        for c, ch in enumerate(word, 1):
            if ch == '#':
                for r in range(1, depth + 1):
                    cells.add((lv, r, c))
    return cells


def relief(pattern):
    """A side view with thickness: one word per level, HIGHEST level first; a digit d in a
    column stands for d cubes one behind the other (rows 1 to d), '.' for none."""
    words = pattern.split()
    cells = set()
    for k, word in enumerate(words):
        lv = len(words) - k
        for c, ch in enumerate(word, 1):
            if ch != '.':
                for r in range(1, int(ch) + 1):
                    cells.add((lv, r, c))
    return cells


def R(name, desc, pattern, lib="SFIGBASE"):
    F(name, desc, relief(pattern), lib)


def H(name, desc, layout, lib="SFIGBASE"):
    F(name, desc, heights(layout), lib)


def P(name, desc, pattern, lib="SFIGBASE", depth=3):
    F(name, desc, prism(pattern, depth), lib)


# --------------------------------------------------------------------------------------------
# Hand-made figures of 27 cubes.

F("Cube", "The 3x3x3 cube: all seven pieces.", """
### ### ###
### ### ###
### ### ###
""")

F("Steps", "Three broad steps.", """
#### .### ..##
#### .### ..##
#### .### ..##
""")


F("Tower", "A square tower on a broad foot.", """
### ### ##. ##. #..
### ### ##. ##. ...
### ### ... ... ...
""")

F("Bathtub", "A bathtub with a flat rim.", """
##### #####
##### #...#
##### #####
""")

F("Pyramid", "A stepped pyramid on a 4x4 base.", """
#### ###. ##..
#### ###. ....
#### ###. ....
#### .... ....
""")

F("Armchair", "An armchair with arms and a high back.", """
### ### ### #.#
### ### #.# ...
### ### #.# ...
""")

# Furniture.
H("Sofa", "A sofa with a high back and low arms.", "33333 21112 11111")
H("Bed", "A bed with head and foot boards.", "333 212 111 111 232")
H("Dresser", "A tall dresser with a low step.", "444 444 111")
H("Piano", "An upright piano with its keyboard.", "3333 3332 1111")
H("Throne", "A throne with a high back and arms.", "444 323 313")
N("Long table", "A long table on six short legs.", """
#.#.# #.#.# #####
..... ..... #####
#.#.# #.#.# #####
""")
N("Bar stool", "A bar stool with a low back.", """
#..# #..# #### ####
.... .... #### #...
#..# #..# #### ##..
""")
N("Chair", "A chair with a tall back.", """
#.# #.# ### ### ### ### .#.
... ... ### ... ... ... ...
#.# #.# ### ... ... ... ...
""")
N("Desk", "A writing desk with a drawer block.", """
#...# #...# #####
...## ...## #####
#...# #...# #####
""")
F("Bookcase", "A bookcase with two open shelves.", """
### ### ### ### ###
#.# #.# ### #.# ###
""")
N("Cradle", "A cradle on two rockers, with a hood.", """
#..# #### #### #...
.... .##. #..# #...
#..# #### #### #...
""")

# Buildings.
H("Barn", "A barn under a gable roof.", "232 232 232 222")
H("Well", "A village well with two posts.", "443 303 433")
H("Skyline", "A city block of towers of every height.", "2313 1323 3132")
H("Terrace", "Terraced houses on a hillside.", "1234 1234 1222")
H("Ziggurat", "A temple mound with a shrine on top.", "11111 12221 12321 11111")
H("Chimney", "A factory hall with a tall chimney.", "2227 2222 1221", lib="NOSOL")
H("Church", "A church with a square tower.", "44111 44111 11111")
H("Station", "A station hall with a clock tower.", "22224 22224 01110")
H("Ramp", "A ramp up to a platform.", "12333 12333 00111")
H("Mesa", "A flat-topped hill.", "1221 1331 1331 1211")
H("Dam", "A dam across a valley.", "12221 23432 11111")
H("Stadium", "A stadium with stands on three sides.", "32323 21112 21112")
P("Arch", "A round arch of thick stones.", "##### #...# #...#", lib="NOSOL")
P("Bridge", "A long bridge on two low piers.", "####### #.....#")
P("Gateway", "A tall gateway.", "### #.# #.# #.#", lib="NOSOL")

# Shapes.
H("Wedge", "A wedge sloping down on two sides.", "3321 3321 2221 1100")
H("Corner stair", "A stair winding round a corner.", "654 500 400 300")
H("Crater", "A ring of hills round a crater.", "2222 2102 2112 2222")
F("Hollow cube", "The cube with its centre moved to the top.", """
### ### ### ...
### #.# ### .#.
### ### ### ...
""")
P("Plus", "A plus sign three cubes thick.", "..#.. ..#.. ##### ..#.. ..#..", lib="NOSOL")

H("Castle yard", "Castle walls round a yard, three towers.", "3223 2002 2002 3222", lib="NOSOL")
H("Lighthouse", "A lighthouse on its rock: the tower is | too thin to be built.", "232 292 232", lib="NOSOL")
H("Twin towers", "Two towers joined by a low hall.", "41114 41114 11111", lib="NOSOL")
P("Thick H", "The letter H, three cubes thick.", "#.# #.# ### #.#", lib="NOSOL")
P("Thick T", "The letter T, three cubes thick.", "##### ..#.. ..#.. ..#.. ..#..", lib="NOSOL")
H("Small cube", "The 2x2x2 cube: no two pieces make it.", "22 22", lib="NOSOL")
H("Ring", "A square ring two cubes high.", "222 202 222", lib="NOSOL")
H("Small pyramid", "A pyramid on a 4x4 base.", "1111 1221 1221 1111", lib="NOSOL")
H("Block 2x2x6", "A long block of 24 cubes.", "222222 222222", lib="NOSOL")
N("Slab", "A wall 3 high, 9 long, 1 thick: the twisted | and corner pieces cannot lie flat.", """
######### ######### #########
""")

# --------------------------------------------------------------------------------------------
# Smaller figures (fewer pieces): numbered after the 27-cube figures, smallest first.

H("Tricube", "The three-cube piece standing up.", "21")
H("Corner piece", "Four cubes round a corner.", "21 10")
H("Little T", "A T of four cubes standing up.", "121")
H("Hook", "A hook of four cubes.", "31")
H("Notched box", "A 2x2x2 box with a corner gone.", "22 21")
H("Post", "A post on a foot.", "322")
H("Seat", "A seat with a back.", "332")
H("Plinth", "A plinth with a pillar.", "431")
H("Small dresser", "A box with one corner cut.", "222 221")
H("Three posts", "Three posts of growing height.", "3332")
H("Block 2x2x3", "A block of three pieces.", "222 222")
H("Steps 2x3", "Three steps two cubes wide.", "123 123")
H("L block", "A thick L, three cubes high.", "333 330")
H("Long box", "A box with one corner cut.", "2222 2221")
H("Block 2x2x4", "A block of four pieces.", "2222 2222")
H("Tall step", "One tall step.", "3311 3311")
H("Low steps", "Steps with a landing.", "3221 3221")
H("Notched slab", "A 3x3 slab two high, one corner gone.", "222 222 220")
H("Notched cube", "The cube with a 2x2x2 corner gone.", "333 311 311")
H("Block 2x2x5", "A block of five pieces.", "22222 22222")
H("Long steps", "Four steps two cubes wide.", "1234 1234")
H("Stepped cube", "The cube with a 2x2 top corner gone.", "333 333 311")
H("Open cube", "The cube with one edge column gone.", "333 333 330")
H("Crossroads", "A plus sign two cubes high.", "0220 2222 2222 0220")
F("Box 2x3x4", "A box of 24 cubes: the six four-cube pieces.", """
### ### ### ###
### ### ### ###
""")
F("Double L", "Two thick L shapes locked together.", """
### ### ###
#.. #.. #..
#.. ### ###
""")
R("Fish", "A fish with a forked tail.", "2.22. 3333 2.22.")


# --------------------------------------------------------------------------------------------
# Families of figures, made by rule.  Each family walks its candidates in a fixed order and keeps
# the ones that can be built (and that are new shapes), so the libraries come out the same on
# every run.

FAMILY_SEEN = set()


def _keep(cells):
    n = len(cells)
    if n not in VALID_COUNTS or imbalance(cells) > 5:
        return False
    key = canonical(cells)
    if key in FAMILY_SEEN:
        return False
    if not table_fits(cells)[0] or solve(cells) is None:
        return False
    FAMILY_SEEN.add(key)
    return True


def _mark_hand_designs():
    for lib, name, desc, grid in DESIGNS:
        cells = grid if isinstance(grid, (set, frozenset)) else parse_grid(grid)
        FAMILY_SEEN.add(canonical(cells))


CUBE = {(a, b, c) for a in range(1, 4) for b in range(1, 4) for c in range(1, 4)}
FACES = ((1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1))


def _kind(cell):
    """corner, edge, face or centre of the 3x3x3 cube, by how many coordinates are 2."""
    return ("corner", "edge cube", "face centre", "centre")[sum(1 for x in cell if x == 2)]


def _spot(cell):
    """Where a cube laid on a face of the 3x3x3 cube sits on that face."""
    inner = [x for x in cell if 1 <= x <= 3]
    return ("corner", "edge", "middle")[sum(1 for x in inner if x == 2)]


def family_moved_cube(limit):
    """The cube with one cube taken out and laid on again elsewhere."""
    outside = sorted({(a + d[0], b + d[1], c + d[2]) for (a, b, c) in CUBE for d in FACES}
                     - CUBE)
    out = []
    for x in sorted(CUBE, key=lambda c: (-sum(1 for v in c if v != 2), c)):
        for y in outside:
            cells = (CUBE - {x}) | {y}
            if len(out) < limit and _keep(cells):
                out.append(cells)
                F("Moved cube %d" % len(out),
                  "The cube with a %s moved | to the %s of a face." % (_kind(x), _spot(y)),
                  cells)


GLYPHS = [
    ("A", "###  #.#  ###  #.#  #.#"),
    ("B", "##.  #.#  ###  #.#  ###"),
    ("C", "####  #...  #...  #...  ####"),
    ("D", "##.  #.#  #.#  #.#  ##."),
    ("E", "###  #..  ###  #..  ###"),
    ("F", "####  #...  ###.  #...  #..."),
    ("G", "###  #..  #.#  #.#  ###"),
    ("H", "#.#  #.#  ###  #.#  #.#"),
    ("J", "###  ..#  ..#  #.#  ###"),
    ("L", "##..  ##..  ##..  ##..  ####"),
    ("O", "###  #.#  #.#  #.#  ###"),
    ("P", "###  #.#  ###  #..  #.."),
    ("S", "###  #..  ###  ..#  ###"),
    ("T", "#####  ..#..  ..#..  ..#..  ..#..  ..#.."),
    ("U", "#.#  #.#  #.#  #.#  ###"),
    ("Y", "#.#  #.#  ###  .#.  .#.  .#."),
    ("1", ".#.  ##.  .#.  .#.  .#.  .#.  ###"),
    ("4", "#.#  #.#  ###  ..#  ..#  ..#"),
    ("6", "###  #..  ###  #.#  ###"),
    ("7", "####  ...#  ..##  ...#  ...#"),
    ("8", "###  #.#  ###  #.#  ###"),
]


def _thicken(glyph):
    """Stand a flat glyph upright, two cubes thick, and make just enough of its squares three
    deep to reach 27 cubes: the first choice (in a fixed order) that can be built."""
    words = glyph.split()
    spots = [(k, c) for k, w in enumerate(words) for c, x in enumerate(w) if x == '#']
    extra = 27 - 2 * len(spots)
    if not 0 <= extra <= len(spots):
        raise ValueError("glyph %r has %d cubes" % (glyph, len(spots)))
    for deep in itertools.combinations(spots, extra):
        rows = [list(w.replace('#', '2')) for w in words]
        for k, c in deep:
            rows[k][c] = '3'
        cells = relief(" ".join("".join(r) for r in rows))
        if _keep(cells):
            return cells
    return None


def family_letters():
    """Letters and digits standing upright, two cubes thick, with a few cubes three deep."""
    for ch, glyph in GLYPHS:
        cells = _thicken(glyph)
        if cells:
            kind = "Digit" if ch.isdigit() else "Letter"
            F("%s %s" % (kind, ch), "The %s %s, standing, two or three | cubes thick."
              % (kind.lower(), ch), cells)


# Side views of animals and things, drawn flat ('#' a square, highest level first); they are
# made two or three cubes thick like the letters.
SILHOUETTES = [
    ("Dog", "A dog with its tail up.", "#..## ##### #...#"),
    ("Camel", "A camel with one hump.", "....## .#..#. #####. #...#."),
    ("Giraffe", "A giraffe with a long neck.", "..## ..#. ..#. ###. #.#. #.#."),
    ("Elephant", "An elephant with its trunk down.", "####. ##### #.#.#"),
    ("Cat", "A cat sitting up.", "#.# ### ##. ### ###"),
    ("Snake", "A coiled snake raising its head.", "...## ...#. ####. #.... #####"),
    ("Turtle", "A turtle under its shell.", ".###. ##### #...#"),
    ("Horse", "A horse holding its head high.", "...## ...#. ####. #..#. #..#."),
    ("Bird", "A bird on a branch.", "..## .### ..#. ####"),
    ("Whale", "A whale blowing.", "..#... .##### ######"),
    ("Seal", "A seal with its nose in the air.", "#.... #.... ##... ####. #####"),
    ("Crocodile", "A crocodile lying in wait.", "..#.#.. ####### #.#..##"),
    ("Penguin", "A penguin standing tall.", ".#. ### ### ### #.#"),
    ("Squirrel", "A squirrel with a bushy tail.", "##.. #..# #.## ####"),
    ("Owl", "An owl with ear tufts.", "#.# ### ### ###"),
    ("Cup", "A cup with a handle.", "#..#. #..## #..#. ####."),
    ("Boat", "A sailing boat.", "..#.. ..##. ##### .###."),
    ("Car", "A motor car.", ".###. ##### .#.#."),
    ("Engine", "A steam engine.", "#.... ####. ##### #.#.#"),
    ("Aeroplane", "An aeroplane seen from above.", "..#.. ##### ..#.. .###."),
    ("Fir tree", "A fir tree.", "..#.. .###. ##### ..#.. ..#.."),
    ("Mushroom", "A mushroom.", ".###. ##### ..#.. .###."),
    ("Heart", "A heart.", "##.## ##### .###. ..#.."),
    ("Arrow", "An arrow pointing left.", "..#.. .##.. ##### .##.. ..#.."),
    ("Crown", "A crown.", "#.#.# ##### #####"),
    ("Anchor", "An anchor.", ".#. ### .#. #.# ###"),
    ("Key", "A key.", "##.... ###### ##..#."),
    ("Hammer", "A hammer.", "##### .##.. .#... .#... .#..."),
    ("Bell", "A bell.", "..#.. .###. .###. ##### ..#.."),
    ("Umbrella", "An umbrella.", ".###. ##### ..#.. ..#.. .##.."),
    ("Star", "A star.", "..#.. ##### .###. .#.#."),
    ("Bottle", "A bottle.", ".#. .#. ### ### ###"),
    ("Battlement", "A wall with battlements.", "#.#.# ##### ##.##"),
    ("Cottage", "A cottage with a pointed roof.", "..#.. .###. ##### ##.##"),
]


def family_silhouettes():
    for name, desc, glyph in SILHOUETTES:
        cells = _thicken(glyph)
        if cells:
            F(name, desc, cells)


def _plane_partitions(total, rows, cols, top):
    """Height maps that fall away from one corner (no row or column rises again)."""
    result = []

    def fill(grid, pos, left):
        if pos == rows * cols:
            if left == 0:
                result.append([row[:] for row in grid])
            return
        r, c = divmod(pos, cols)
        hi = top
        if r:
            hi = min(hi, grid[r - 1][c])
        if c:
            hi = min(hi, grid[r][c - 1])
        hi = min(hi, left)
        for h in range(hi, -1, -1):
            if h * (rows * cols - pos) < 0:
                break
            grid[r][c] = h
            fill(grid, pos + 1, left - h)
        grid[r][c] = 0

    fill([[0] * cols for _ in range(rows)], 0, total)
    return result


def family_corner_stacks(limit):
    """Stacks of cubes piled into a corner, high at the back, low at the front."""
    maps = _plane_partitions(27, 4, 4, 6)
    step = max(1, len(maps) // (limit * 4))
    count = 0
    for m in maps[::step]:
        if count >= limit:
            break
        layout = " ".join("".join(str(h) for h in row) for row in m if any(row))
        cells = heights(layout)
        if _keep(cells):
            count += 1
            F("Corner stack %d" % count, "Cubes piled into a corner: heights | %s." % layout,
              cells)


def family_city_blocks(limit):
    """A 3x3 block of towers, mirror-symmetric, 1 to 5 cubes high."""
    count = 0
    for a, b, c, d, e, f in itertools.product(range(5, 0, -1), repeat=6):
        # rows a b a / c d c / e f e
        if 2 * a + b + 2 * c + d + 2 * e + f != 27 or count >= limit:
            continue
        layout = "%d%d%d %d%d%d %d%d%d" % (a, b, a, c, d, c, e, f, e)
        if len(set(layout.replace(" ", ""))) < 3:
            continue
        cells = heights(layout)
        if _keep(cells):
            count += 1
            F("City block %d" % count, "Towers on a 3x3 square: heights | %s." % layout, cells)


def family_skylines(limit):
    """Walls three cubes thick with a stepped top: the column heights add up to 9."""
    count = 0
    for length in range(3, 7):
        for hs in itertools.product(range(1, 5), repeat=length):
            if sum(hs) != 9 or count >= limit:
                continue
            pattern = " ".join("".join('#' if h >= lv else '.' for h in hs)
                               for lv in range(max(hs), 0, -1))
            cells = prism(pattern)
            if _keep(cells):
                count += 1
                F("Skyline wall %d" % count, "A wall 3 thick, column heights %s."
                  % "".join(map(str, hs)), cells)


def make_families():
    _mark_hand_designs()
    family_corner_stacks(25)
    family_city_blocks(25)
    family_skylines(12)
    family_letters()
    family_silhouettes()
    family_moved_cube(45)


# --------------------------------------------------------------------------------------------
# Writing a library.

CRLF = "\r\n"


def figure_rows(fig):
    lines = []
    for r in range(1, fig.rows + 1):
        segs = []
        for lv in range(fig.levels, 0, -1):
            segs.append("".join('1' if (lv, r, c) in fig.cells else '.'
                                for c in range(1, fig.cols + 1)))
        lines.append("/" + "/".join(segs))
    return lines


def head_lines(libname, title, paragraphs, listing):
    out = ["<HTML>",
           "<HEAD><TITLE>KALDO figure library %s</TITLE></HEAD>" % libname,
           "<BODY>",
           "<H1>%s</H1>" % title]
    for p in paragraphs:
        out.extend(textwrap.wrap("<P>" + p + "</P>", 76))
    out.append("<PRE><!-- </HTML> : the program's figure-number listing starts below -->")
    out.extend(listing)
    return out


FORMAT_NOTE = (
    "Each figure starts with a tag line, &#47;SOMA followed by its number and a short name, "
    "then one or two description lines that begin with a semicolon, then one line per row "
    "of the figure: a slash, then the cells of that row level by level, highest level "
    "first, the levels separated by slashes (1 = cube, . = empty). A line --- ends the "
    "figure; the line &#47;SOMAEND ends the list. The 3x3x3 cube is three rows "
    "&#47;111&#47;111&#47;111.")


def write_library(path, libname, title, paragraphs, listing, figures):
    lines = head_lines(libname, title, paragraphs, listing)
    for num, fig in figures:
        lines.append("/SOMA%d %s" % (num, fig.name))
        for d in fig.desc.split(" | "):
            lines.append("; " + d)
        lines.extend(figure_rows(fig))
        lines.append("---")
    lines.append("/SOMAEND")
    lines.append("</PRE></BODY></HTML>")
    with open(path, "w", newline="", encoding="ascii") as f:
        f.write(CRLF.join(lines) + CRLF)


# --------------------------------------------------------------------------------------------
# Building and checking.

def build_figures():
    if not FAMILY_SEEN:
        make_families()
    figs = {"SFIGBASE": [], "NOSOL": []}
    for lib, name, desc, grid in DESIGNS:
        if isinstance(grid, (set, frozenset)):
            cells = set((a + 1, b + 1, c + 1) for a, b, c in normalise(grid))
        else:
            cells = parse_grid(grid)
        figs[lib].append(Figure(name, desc, cells))
    return figs


def main_draft():
    """Show every design's count, balance and solvability (for designing)."""
    figs = build_figures()
    seen = {}
    for lib in ("SFIGBASE", "NOSOL"):
        for fig in figs[lib]:
            n = len(fig.cells)
            key = canonical(fig.cells)
            dup = seen.get(key, "")
            seen.setdefault(key, fig.name)
            state = "-"
            if n in VALID_COUNTS and imbalance(fig.cells) <= 5:
                state = "SOL" if solve(fig.cells) else "none"
            flag = ""
            if (lib == "SFIGBASE") != (state == "SOL") or dup or n not in VALID_COUNTS:
                flag = "  <<<<"
            print("%-8s %-22s n=%2d imb=%d %-4s %s%s" % (lib, fig.name, n, imbalance(fig.cells),
                                                       state, "dup of " + dup if dup else "", flag))


def check_figure(fig, want_solution):
    """Return a list of fault texts for one figure."""
    faults = []
    n = len(fig.cells)
    if n not in VALID_COUNTS:
        faults.append("cube count %d" % n)
    if imbalance(fig.cells) > 5:
        faults.append("checkerboard imbalance %d" % imbalance(fig.cells))
    if fig.levels < 2:
        faults.append("only one level")
    if max(fig.levels, fig.rows, fig.cols) > MAX_EXTENT:
        faults.append("larger than %d" % MAX_EXTENT)
    if faults:
        return faults
    fits, counts = table_fits(fig.cells)
    if not fits:
        faults.append("placement lists too long %s" % counts)
    sol = solve(fig.cells)
    if want_solution and sol is None:
        faults.append("has no solution")
    if not want_solution and sol is not None:
        faults.append("has a solution")
    return faults


def verify(figs):
    ok = True
    seen = {}
    names = set()
    for lib in ("SFIGBASE", "NOSOL"):
        for i, fig in enumerate(figs[lib]):
            tag = "%s figure %d (%s)" % (lib, i + 1, fig.name)
            faults = check_figure(fig, lib == "SFIGBASE")
            key = canonical(fig.cells)
            if key in seen:
                faults.append("same shape as %s" % seen[key])
            seen.setdefault(key, tag)
            if fig.name.lower() in names:
                faults.append("name used twice")
            names.add(fig.name.lower())
            if len(fig.desc.split(" | ")) > 2 or any(len(d) > 48 for d in fig.desc.split(" | ")):
                faults.append("description too long")
            for f in faults:
                ok = False
                print("%s: %s\n%s" % (tag, f, cells_to_grid(fig.cells)))
    return ok


def order_sfigbase(figs):
    big = [f for f in figs if len(f.cells) == 27]
    small = sorted((f for f in figs if len(f.cells) < 27), key=lambda f: len(f.cells))
    return big, small


def main_write():
    figs = build_figures()
    if not verify(figs):
        print("libraries NOT written")
        return 1
    big, small = order_sfigbase(figs["SFIGBASE"])
    numbered = list(enumerate(big + small, 1))
    listing = ["KALDO figure library SFIGBASE",
               "Figures 1-%d: 27 cubes, all seven pieces" % len(big)]
    if small:
        listing.append("Figures %d-%d: 3 to 24 cubes, fewer pieces"
                       % (len(big) + 1, len(big) + len(small)))
    listing += ["Figure 1 is the 3x3x3 cube.", ""]
    write_library(os.path.join(FIGDIR, "SFIGBASE.HTM"), "SFIGBASE",
                  "KALDO: SOMA figures to build",
                  ["This is a figure library of KALDO, the SOMA cube solver. "
                   "It also opens in a web browser. Every figure below can be built from "
                   "the seven SOMA pieces (the smaller ones from some of them).",
                   FORMAT_NOTE], listing, numbered)
    nos = list(enumerate(figs["NOSOL"], 1))
    listing = ["KALDO figure library NOSOL",
               "Figures 1-%d: no solution exists," % len(nos),
               "although cube count and parity are right.", ""]
    write_library(os.path.join(FIGDIR, "NOSOL.HTM"), "NOSOL",
                  "KALDO: SOMA figures without a solution",
                  ["This is a figure library of KALDO, the SOMA cube solver. "
                   "Its figures pass the cube-count and checkerboard tests, yet none of "
                   "them can be built from the SOMA pieces: the solver has to search "
                   "every possibility to prove it.", FORMAT_NOTE], listing, nos)
    print("SFIGBASE: %d figures of 27 cubes, %d smaller; NOSOL: %d figures"
          % (len(big), len(small), len(nos)))
    return 0


# --------------------------------------------------------------------------------------------
# --check: read the written libraries back the way the program reads them and verify them.

def program_tag_number(line):
    """The figure number the program takes from a tag line: up to 7 characters behind the
    first "/SOMA", cut before the first blank unless that blank is the first of them."""
    t = line[line.index("/SOMA") + 5:][:7]
    b = t.find(" ")
    return t[:b] if b > 0 else t


def program_load_block(lines, i, tagline):
    """The block reader: lines[i] is the first line behind the tag.  Returns (number,
    descriptions, {(level, row, column): digit}, L, R, C, index behind the end line)."""
    number = program_tag_number(tagline)
    descs = []
    while i < len(lines) and ";" in lines[i]:
        descs.append(lines[i][lines[i].index(";") + 1:])
        i += 1
    if i >= len(lines):
        return number, descs, {}, 0, 0, 0, i
    L = lines[i].count("/")
    cells = {}
    r = 1
    marker = 0
    while i < len(lines) and "/" in lines[i]:
        text = lines[i][lines[i].index("/") + 1:]
        level, col = L, 1
        for ch in text:
            if ch in "123456789":
                cells[(level, r, col)] = int(ch)
                col += 1
            elif ch in "0-.#":
                col += 1
            elif ch == "/":
                marker = col
                col = 1
                level -= 1
            if level < 1:
                break
        r += 1
        i += 1
    return number, descs, cells, L, r - 1, marker - 1, i + 1


def program_head_listing(lines):
    """The lines the program lists when it asks for a figure number (credit line left out),
    and the reason it stopped."""
    listed = []
    i = 0
    while True:
        if len(listed) >= 19:
            return listed, "20 lines"
        if i >= len(lines):
            return listed, "end of file"
        line = lines[i]
        i += 1
        p = line.find("/SOMA")
        if 0 <= p < 39:
            return listed, line
        if "<!--" in line:
            continue
        if "<HTML>" in line:
            while i < len(lines) and not ("<!/SOMAHEAD>" in lines[i] or "</HTML>" in lines[i]):
                i += 1
            i += 1
            if i >= len(lines):
                return listed, "end of file"
            line = lines[i]
            i += 1
        listed.append(line[:50])


def program_search(lines, start, text):
    """The figure search: index of the tag line it loads, or None."""
    for i in range(start, len(lines)):
        if "/SOMAEND" in lines[i]:
            return None
        if "/SOMA" + text in lines[i]:
            return i
    return None


def read_library(path, faults):
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        faults.append("%s: not plain ASCII" % path)
        return []
    if not text.endswith("\r\n"):
        faults.append("%s: last line not ended by CRLF" % path)
    lines = text.split("\r\n")[:-1]
    for n, line in enumerate(lines, 1):
        if "\r" in line or "\n" in line:
            faults.append("%s line %d: bare CR or LF" % (path, n))
        if len(line) > 80:
            faults.append("%s line %d: longer than 80 characters" % (path, n))
    return lines


def check_library(path, want_solution, faults, shapes):
    lines = read_library(path, faults)
    if not lines:
        faults.append("%s: empty" % path)
        return 0
    name = os.path.basename(path)
    if lines[0] != "<HTML>" or "</PRE></BODY></HTML>" not in lines[-1]:
        faults.append("%s: HTML frame missing" % name)
    listed, stop = program_head_listing(lines)
    if not stop.startswith("/SOMA1 "):
        faults.append("%s: head listing stops at %r, not at figure 1" % (name, stop))
    for ln in listed:
        if "<" in ln or ">" in ln:
            faults.append("%s: head listing shows HTML: %r" % (name, ln))
    first = program_search(lines, 0, "")
    if first is None or program_tag_number(lines[first]) != "1":
        faults.append("%s: next figure after opening does not load figure 1" % name)
    # Walk the blocks strictly, then compare with what the program's reader makes of them.
    i = first if first is not None else len(lines)
    expected = 1
    names = set()
    figures = 0
    while i < len(lines) and lines[i] != "/SOMAEND":
        tag = lines[i]
        where = "%s line %d" % (name, i + 1)
        parts = tag.split(" ", 1)
        if not parts[0].startswith("/SOMA") or parts[0][5:] != str(expected) or len(parts) < 2 \
                or not parts[1].strip():
            faults.append("%s: tag %r, expected figure %d with a name" % (where, tag, expected))
            return figures
        fname = parts[1]
        if fname.lower() in names:
            faults.append("%s: name %r used twice" % (where, fname))
        names.add(fname.lower())
        j = i + 1
        descs = []
        while j < len(lines) and lines[j].startswith("; "):
            descs.append(lines[j][2:])
            j += 1
        if not 1 <= len(descs) <= 2 or any(len(d) > 49 for d in descs):
            faults.append("%s: needs one or two description lines of at most 49 characters" % where)
        rows = []
        while j < len(lines) and lines[j].startswith("/"):
            rows.append(lines[j])
            j += 1
        if j >= len(lines) or lines[j] != "---":
            faults.append("%s: block not ended by ---" % where)
            return figures
        segs = [r[1:].split("/") for r in rows]
        L = len(segs[0]) if segs else 0
        C = len(segs[0][0]) if segs else 0
        if L < 2 or any(len(sg) != L or any(len(x) != C or set(x) - set("1.") for x in sg)
                        for sg in segs):
            faults.append("%s: row lines not in the form /xxx/xxx with equal segments" % where)
            return figures
        cells = set()
        for r, sg in enumerate(segs, 1):
            for k, seg in enumerate(sg):
                for c, ch in enumerate(seg, 1):
                    if ch == "1":
                        cells.add((L - k, r, c))
        R = len(rows)
        # the program's own reader must see the same figure
        num, pdescs, pcells, pL, pR, pC, after = program_load_block(lines, i + 1, tag)
        if (num, pL, pR, pC) != (str(expected), L, R, C) or set(pcells) != cells \
                or pdescs != [" " + d for d in descs] or after != j + 1:
            faults.append("%s: the program would read this block differently" % where)
        # typing the number finds this block, not a later one whose number starts the same
        if program_search(lines, 0, str(expected)) != i:
            faults.append("%s: searching for %d finds another line" % (where, expected))
        if max(L, R, C) > MAX_EXTENT:
            faults.append("%s: larger than %d" % (where, MAX_EXTENT))
        if not cells or min(c[0] for c in cells) != 1 or min(c[1] for c in cells) != 1 \
                or min(c[2] for c in cells) != 1 or max(c[0] for c in cells) != L \
                or max(c[1] for c in cells) != R or max(c[2] for c in cells) != C:
            faults.append("%s: figure not normalised" % where)
        fig = Figure(fname, " | ".join(descs), cells) if cells else None
        if fig:
            for f in check_figure(fig, want_solution):
                faults.append("%s: %s" % (where, f))
            key = canonical(cells)
            if key in shapes:
                faults.append("%s: same shape as %s" % (where, shapes[key]))
            shapes.setdefault(key, where)
        figures += 1
        expected += 1
        i = j + 1
    if i >= len(lines):
        faults.append("%s: /SOMAEND missing" % name)
    elif any("/SOMA" in ln for ln in lines[i + 1:]):
        faults.append("%s: tag lines behind /SOMAEND" % name)
    return figures


def self_test(faults):
    """The piece model: the cube's placement counts are known."""
    cube = {(a, b, c) for a in range(3) for b in range(3) for c in range(3)}
    counts = {p: len(s) for p, s in placements(cube).items()}
    if counts != {1: 144, 2: 144, 3: 72, 4: 72, 5: 96, 6: 96, 7: 64}:
        faults.append("piece model wrong: cube placements %s" % counts)
    if [len(ORIENTATIONS[p]) for p in range(1, 8)] != [12, 24, 12, 12, 12, 12, 8]:
        faults.append("piece model wrong: orientation counts")
    if canonical(PIECES[5]) != canonical(PIECES[6]) or \
            any(normalise(PIECES[6]) == s for s in ORIENTATIONS[5]):
        faults.append("pieces 5 and 6 are not mirror images")


def main_check(figdir=FIGDIR):
    faults = []
    self_test(faults)
    shapes = {}
    n1 = check_library(os.path.join(figdir, "SFIGBASE.HTM"), True, faults, shapes)
    n2 = check_library(os.path.join(figdir, "NOSOL.HTM"), False, faults, shapes)
    for f in faults:
        print(f)
    if faults:
        print("FAILED: %d faults" % len(faults))
        return 1
    print("OK: SFIGBASE %d figures, NOSOL %d figures" % (n1, n2))
    return 0


def count_solutions(cells, placed=None):
    """Every solution of a figure: (raw, rotation classes, distinct, symmetries, rotations).  The
    plain exact cover of solve() run to the end; two solutions are the same figure when one of the
    figure's own symmetries (of the 48) carries one onto the other, a mirror turning piece 5 into
    piece 6 and back; the rotation classes take only the rotations among those symmetries.  Each
    kind of class is counted as the set of the smallest images of its solutions, so a solution
    that maps onto itself counts once.  A figure that fails the checks gives 0 everywhere.
    With placed ({piece: set of cells}), the completions: the search starts with those pieces
    down, and the classes are taken under the symmetries that carry every placed piece onto
    itself (a mirror onto the placed piece of its mirror image)."""
    placed = placed or {}
    cells = set(cells)
    n = len(cells)
    if n not in VALID_COUNTS or imbalance(cells) > 5:
        return 0, 0, 0, 0, 0
    order = sorted(cells)
    index = {c: i for i, c in enumerate(order)}
    full = (1 << n) - 1
    by_low = [[] for _ in order]
    for p, sets in placements(cells).items():
        for s in sets:
            mask = 0
            for c in s:
                mask |= 1 << index[c]
            by_low[(mask & -mask).bit_length() - 1].append((p, mask))
    # The figure's own symmetries, each as a map of cell indices, a piece renaming and whether it
    # is a rotation.
    lo = [min(c[i] for c in order) for i in range(3)]
    maps = []
    for m in SYMMETRIES:
        moved = [apply(m, c) for c in order]
        mlo = [min(c[i] for c in moved) for i in range(3)]
        moved = [tuple(c[i] - mlo[i] + lo[i] for i in range(3)) for c in moved]
        if set(moved) == cells:
            rename = list(range(8))
            if _det(m) < 0:
                rename[5], rename[6] = 6, 5
            where = [index[c] for c in moved]
            keeps = all(rename[p] in placed and
                        set(where[index[c]] for c in placed[p]) == set(index[c] for c in placed[rename[p]])
                        for p in placed)
            if keeps:
                maps.append((where, rename, _det(m) > 0))
    labels = [0] * n
    raw = 0
    seen = set()
    seen_turned = set()

    def search(filled, used):
        nonlocal raw
        if filled == full:
            raw += 1
            best = None
            best_turned = None
            for where, rename, proper in maps:
                image = [0] * n
                for i in range(n):
                    image[where[i]] = rename[labels[i]]
                image = tuple(image)
                if best is None or image < best:
                    best = image
                if proper and (best_turned is None or image < best_turned):
                    best_turned = image
            seen.add(best)
            seen_turned.add(best_turned)
            return
        free = ~filled & full
        low = (free & -free).bit_length() - 1
        for p, mask in by_low[low]:
            if used >> p & 1 or mask & filled:
                continue
            rest = mask
            while rest:
                b = rest & -rest
                labels[b.bit_length() - 1] = p
                rest ^= b
            search(filled | mask, used | (1 << p))

    filled = used = 0
    for p, at in placed.items():
        for c in at:
            filled |= 1 << index[c]
            labels[index[c]] = p
        used |= 1 << p
    search(filled, used)
    rotations = sum(1 for _, _, proper in maps if proper)
    return raw, len(seen_turned), len(seen), len(maps), rotations


def main_count(paths):
    """--count FILE...: every figure of each library in the order the next-figure key meets
    them, as the lines  number, cubes, solutions, distinct, rotation_classes, symmetries,
    rotations  (tab-separated; the columns of kaldo --count but for its seconds)."""
    print("number\tcubes\tsolutions\tdistinct\trotation_classes\tsymmetries\trotations")
    for path in paths:
        with open(path, "rb") as f:
            lines = f.read().decode("cp437").replace("\r\n", "\n").replace("\r", "\n").split("\n")
        i = 0
        while True:
            i = program_search(lines, i, "")
            if i is None:
                break
            number, _, digits, _, _, _, after = program_load_block(lines, i + 1, lines[i])
            cells = set(digits)
            raw, turned, distinct, symmetries, rotations = count_solutions(cells) if cells else (0,) * 5
            print("%s\t%d\t%d\t%d\t%d\t%d\t%d" % (number, len(cells), raw, distinct, turned, symmetries,
                                                  rotations))
            i = after
    return 0


def main_count_placed(path, number, places):
    """--count-placed FILE NUMBER K:L,R,C/L,R,C/L,R,C[/L,R,C] ...: the completions of figure
    NUMBER with those pieces placed (cells in the block's numbering, as the reader keys them), as
    the line  solutions, distinct, rotation_classes, symmetries, rotations.  The placements must
    be sound (the program refuses the others before it counts)."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp437").replace("\r\n", "\n").split("\n")
    i = 0
    while True:
        i = program_search(lines, i, "")
        if i is None:
            print("no figure %s" % number)
            return 2
        found, _, digits, _, _, _, after = program_load_block(lines, i + 1, lines[i])
        if found == number:
            break
        i = after
    placed = {}
    for text in places:
        piece, at = text.split(":")
        placed[int(piece)] = set(tuple(int(v) for v in cell.split(",")) for cell in at.split("/"))
    raw, turned, distinct, symmetries, rotations = count_solutions(set(digits), placed)
    print("%d\t%d\t%d\t%d\t%d" % (raw, distinct, turned, symmetries, rotations))
    return 0


def main_count_check(path):
    """--count-check FILE: every figure of FILE whose descriptions say "N solutions, D distinct"
    and "R rotation classes, S symmetries, T rotations" must have exactly those counts."""
    faults = []
    figures = 0
    with open(path, "rb") as f:
        lines = f.read().decode("cp437").split("\r\n")
    i = 0
    while True:
        i = program_search(lines, i, "")
        if i is None:
            break
        number, descs, digits, _, _, _, after = program_load_block(lines, i + 1, lines[i])
        counts = None
        classes = None
        for d in descs:
            found = re.search(r"(\d+) solutions?, (\d+) distinct", d)
            if found:
                counts = (int(found.group(1)), int(found.group(2)))
            found = re.search(r"(\d+) rotation class(?:es)?, (\d+) symmetr(?:y|ies), (\d+) rotations?", d)
            if found:
                classes = (int(found.group(1)), int(found.group(2)), int(found.group(3)))
        raw, turned, distinct, symmetries, rotations = count_solutions(set(digits))
        if counts is None or classes is None:
            faults.append("figure %s: its descriptions do not give every count" % number)
        elif (raw, distinct) != counts or (turned, symmetries, rotations) != classes:
            faults.append("figure %s: %d solutions, %d distinct, %d rotation classes, %d symmetries, %d rotations;"
                          " the descriptions say %d, %d, %d, %d, %d"
                          % ((number, raw, distinct, turned, symmetries, rotations) + counts + classes))
        figures += 1
        i = after
    for f in faults:
        print(f)
    if faults or figures == 0:
        print("FAILED: %d faults, %d figures" % (len(faults), figures))
        return 1
    print("OK: %d figures counted" % figures)
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--check":
        sys.exit(main_check(*sys.argv[2:3]))
    if len(sys.argv) > 2 and sys.argv[1] == "--count":
        sys.exit(main_count(sys.argv[2:]))
    if len(sys.argv) > 3 and sys.argv[1] == "--count-placed":
        sys.exit(main_count_placed(sys.argv[2], sys.argv[3], sys.argv[4:]))
    if len(sys.argv) == 3 and sys.argv[1] == "--count-check":
        sys.exit(main_count_check(sys.argv[2]))
    if len(sys.argv) > 1 and sys.argv[1] == "--draft":
        sys.exit(main_draft())
    sys.exit(main_write())
