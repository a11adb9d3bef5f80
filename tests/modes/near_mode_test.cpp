// The figures one cube away: every move found (against a plain search over all places), twins
// among them listed once, and `kaldo --near` giving each solvable variant's own counts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "library/LibraryFigures.h"
#include "modes/NearMode.h"
#include "solver/AllSolutions.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using Cell = std::array<int, 3>;
using Cells = std::set<Cell>;

// The smallest of the 48 images, moved into the corner, as sorted cells: the plain way.
std::vector<Cell> plainForm(const Cells& cells) {
    // Stays empty when there are no cells, so an empty figure gives an empty form.
    std::vector<Cell> best;
    // The axes start in sorted order because next_permutation stops after the last ordering: only
    // from here does it pass through all 6. With the 8 sign choices below that makes 48 images,
    // mirror images among them, so a shape and its mirror twin get the same form.
    std::array<int, 3> p = {0, 1, 2};
    do {
        for (int s = 0; s < 8; ++s) {
            std::vector<Cell> image;
            Cell low = {999, 999, 999};
            for (const Cell& c : cells) {
                Cell t;
                // Bit a of s turns axis a round: s = 5 (binary 101) negates axes 0 and 2 and
                // leaves axis 1.
                for (std::size_t a = 0; a < 3; ++a) t[a] = ((s >> a) & 1 ? -1 : 1) * c[static_cast<std::size_t>(p[a])];
                for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], t[a]);
                image.push_back(t);
            }
            // Negated axes give coordinates below zero. Taking off the lowest makes the form
            // independent of place: -1 and -2 on an axis have the low -2 and become 1 and 0.
            for (Cell& t : image)
                for (std::size_t a = 0; a < 3; ++a) t[a] -= low[a];
            // The cells come in the order of the unturned figure. Without sorting, two equal
            // images could compare as different lists.
            std::sort(image.begin(), image.end());
            if (best.empty() || image < best) best = image;
        }
    } while (std::next_permutation(p.begin(), p.end()));
    return best;
}

// Flood fill across shared faces from one cell; the figure is in one piece when the fill reaches
// as many cells as it has. No cells count as no piece, which also keeps begin() from being read on
// an empty set.
bool onePiece(const Cells& cells) {
    if (cells.empty()) return false;
    Cells seen = {*cells.begin()};
    std::vector<Cell> queue = {*cells.begin()};
    while (!queue.empty()) {
        const Cell c = queue.back();
        queue.pop_back();
        for (std::size_t a = 0; a < 3; ++a)
            for (int d : {-1, 1}) {
                Cell n = c;
                n[a] += d;
                // The place must belong to the figure and be new to seen. As a cell is queued just
                // once, the loop ends even where cubes form a ring.
                if (cells.count(n) && seen.insert(n).second) queue.push_back(n);
            }
    }
    return seen.size() == cells.size();
}

// Looks at the extent along each axis, not at the position: cells from 0 to 15 or from 2 to 17 fit
// as well as 1 to 16, since a variant can be moved before it is put in a grid. A difference of 15
// is 16 cells, the most allowed.
bool fits(const Cells& cells) {
    for (std::size_t a = 0; a < 3; ++a) {
        int low = 999, high = -999;
        for (const Cell& c : cells) {
            low = std::min(low, c[a]);
            high = std::max(high, c[a]);
        }
        if (high - low >= 16) return false;
    }
    return true;
}

// Every move, tried at every empty place of the box grown by one: the variants' plain forms, and
// the number of moves.
std::set<std::vector<Cell>> plainVariants(const Cells& figure, std::size_t& moves) {
    moves = 0;
    std::set<std::vector<Cell>> forms;
    // A move can give the figure back: a row of three that loses one end and gains a cube at the
    // other is the same row. Such a move is counted in moves, but its form is left out of the
    // result.
    const std::vector<Cell> itself = plainForm(figure);
    for (const Cell& x : figure) {
        Cells rest = figure;
        rest.erase(x);
        // Figures lie within 1 to 16, so a touching place lies within 0 to 17 on each axis.
        for (int l = -1; l <= 17; ++l)
            for (int r = -1; r <= 17; ++r)
                for (int c = -1; c <= 17; ++c) {
                    const Cell y = {l, r, c};
                    // Also passes over x itself, since putting the cube back where it was is no
                    // move.
                    if (figure.count(y)) continue;
                    bool touches = false;
                    // Measured against rest, not figure: a place whose one neighbour was the
                    // removed cube would hang in the air. A distance of 1 summed over the axes
                    // means a shared face; edges and corners do not count.
                    for (const Cell& o : rest)
                        touches = touches || std::abs(o[0] - l) + std::abs(o[1] - r) + std::abs(o[2] - c) == 1;
                    if (!touches) continue;
                    Cells moved = rest;
                    moved.insert(y);
                    // The whole result is tested after the cube is added, not the rest before it,
                    // so a cube that held two parts together may go if the new one joins them
                    // again.
                    if (!fits(moved) || !onePiece(moved)) continue;
                    ++moves;
                    // Different moves often lead to one shape in another position; the set keeps a
                    // single form for them, while moves has counted each.
                    const std::vector<Cell> form = plainForm(moved);
                    if (form != itself) forms.insert(form);
                }
    }
    return forms;
}

Cells cellsOf(const Grid& g) {
    Cells out;
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c)
                if (g.cells[l][r][c] != 0) out.insert({l, r, c});
    return out;
}

// Cells must already have coordinates from 1 to kGridMax: they index the array directly, and
// cellsOf reads back no others.
Grid gridOf(const Cells& cells) {
    Grid g;
    for (const Cell& c : cells) g.cells[c[0]][c[1]][c[2]] = 1;
    return g;
}

// The cells moved so that each axis starts at 1.
Cells inCorner(const Cells& cells) {
    // Needed before gridOf for a moved figure, whose new cube may lie at 0 or 17. An axis running
    // from 0 to 3 comes out as 1 to 4.
    Cell low = {999, 999, 999};
    for (const Cell& c : cells)
        for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]);
    Cells out;
    for (const Cell& c : cells) out.insert({c[0] - low[0] + 1, c[1] - low[1] + 1, c[2] - low[2] + 1});
    return out;
}

const std::string kCounts = test::readFile(KALDO_SOURCE_DIR "/tests/figures/COUNTS.HTM");

// A figure of two parts joined by one cube, a plus, and figures of the test table.
TEST(NearVariants, EveryMoveOnceAndEveryShapeOnce) {
    // The wall lies in row 16, so a cube added at row 17 is outside the grid although the variant
    // still fits once shifted. Such moves must not be lost.
    std::vector<std::pair<std::string, Cells>> figures = {
        {"a row of three", {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
        {"two bars joined by one cube", {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 3, 3}}},
        {"a plus", {{1, 2, 1}, {1, 2, 2}, {1, 2, 3}, {1, 1, 2}, {1, 3, 2}}},
        {"a wall at the grid's edge", {{1, 16, 1}, {1, 16, 2}, {2, 16, 1}, {2, 16, 2}}},
    };
    LibraryFigures library(KALDO_SOURCE_DIR "/tests/figures");
    ASSERT_TRUE(library.open("COUNTS"));
    std::string number;
    Grid g;
    while (library.next(number, g))
        if (number == "2" || number == "5" || number == "9") figures.push_back({"COUNTS " + number, cellsOf(g)});
    // Four figures from the list above and three from the library; a missing number would
    // otherwise shrink the test unnoticed.
    ASSERT_EQ(figures.size(), 7u);
    for (const auto& [name, cells] : figures) {
        std::size_t plainMoves = 0, moves = 0;
        const std::set<std::vector<Cell>> expected = plainVariants(cells, plainMoves);
        const std::vector<NearVariant> variants = nearVariants(gridOf(cells), moves);
        EXPECT_EQ(moves, plainMoves) << name;
        std::set<std::vector<Cell>> got;
        for (const NearVariant& v : variants) {
            Cells moved;
            for (const ShapeCell& c : v.cells) moved.insert({c.level, c.row, c.column});
            EXPECT_EQ(moved.size(), cells.size()) << name;
            // Compared by plain form, so a twin that is turned, mirrored or shifted is caught, not
            // just an identical list of cells.
            EXPECT_TRUE(got.insert(plainForm(moved)).second) << name << ": a shape listed twice";
            // The move is what the variant is: the figure without the cube, with the place.
            Cells made = cells;
            // If removed were no cube of the figure, nothing would be erased and made would have
            // one cell too many, so the comparison of forms below fails.
            made.erase({v.removed.level, v.removed.row, v.removed.column});
            made.insert(v.added);
            EXPECT_EQ(plainForm(made), plainForm(moved)) << name;
        }
        EXPECT_EQ(got, expected) << name;
    }
}

constexpr auto run = test::runCommandLine;  // kaldo with `args` in the folder

// getline yields no empty last part after a closing separator: "a\nb\n" gives two rows, not three.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) out.push_back(part);
    return out;
}

// Each row's counts are the variant's own, counted alone; the rows are the solvable variants,
// fewest distinct solutions first, "unique" where there is one.
TEST(NearMode, ListsTheSolvableVariantsWithTheirOwnCounts) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    LibraryFigures library(folder.path());
    ASSERT_TRUE(library.open("COUNTS"));
    Grid figure;
    ASSERT_TRUE(library.find("9", figure));
    const Cells cells = cellsOf(figure);
    // The table gives places counted from the figure's own corner, starting at 1, while cells
    // holds grid coordinates; low converts between them further down.
    int low[3] = {99, 99, 99};
    for (const Cell& c : cells)
        for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], c[a]);
    std::size_t moves = 0;
    const std::set<std::vector<Cell>> all = plainVariants(cells, moves);
    auto workspace = makeAllSolutionsWorkspace();
    std::size_t solvable = 0, unique = 0;
    for (const std::vector<Cell>& form : all) {
        Cells shifted;
        // Plain forms start at 0, grid places at 1.
        for (const Cell& c : form) shifted.insert({c[0] + 1, c[1] + 1, c[2] + 1});
        const SolutionCount count = countAllSolutions(gridOf(shifted), *workspace);
        solvable += count.solutions > 0;
        unique += count.distinct == 1;
    }
    // With no solvable variant the loop over the rows would check nothing.
    ASSERT_GT(solvable, 0u);

    for (const char* jobs : {"1", "4"}) {
        std::string out, err;
        // The library is named in lower case here, though its file is COUNTS.HTM.
        ASSERT_EQ(run(folder, std::string("--near counts 9 --jobs ") + jobs, out, err), 0) << err;
        const std::vector<std::string> rows = split(out, '\n');
        ASSERT_EQ(rows.size(), solvable + 1) << out;
        EXPECT_EQ(rows[0], "removed\tadded\tsolutions\tdistinct\tunique");
        std::uint64_t lastDistinct = 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // The added tab saves an empty last field from being dropped by split. A row ending in
            // a tab after distinct thus gives five fields, the last empty; one ending right after
            // distinct gives four, hence the size test before f[4] is read.
            const std::vector<std::string> f = split(rows[i] + "\t", '\t');
            ASSERT_GE(f.size(), 4u) << rows[i];
            const std::vector<std::string> removed = split(f[0], ','), added = split(f[1], ',');
            ASSERT_EQ(removed.size(), 3u);
            ASSERT_EQ(added.size(), 3u);
            Cells made = cells;
            // With low 3, a printed 1 means 1 + 3 - 1 = 3 in the grid. An erase count of 1 proves
            // that the printed cube belongs to the figure.
            EXPECT_EQ(made.erase({std::stoi(removed[0]) + low[0] - 1, std::stoi(removed[1]) + low[1] - 1,
                                  std::stoi(removed[2]) + low[2] - 1}),
                      1u)
                << rows[i];
            made.insert({std::stoi(added[0]) + low[0] - 1, std::stoi(added[1]) + low[1] - 1, std::stoi(added[2]) + low[2] - 1});
            // The added cube may lie before the figure's corner or past the grid's edge, so the
            // variant is shifted before it is counted.
            const SolutionCount count = countAllSolutions(gridOf(inCorner(made)), *workspace);
            EXPECT_EQ(f[2], std::to_string(count.solutions)) << rows[i];
            EXPECT_EQ(f[3], std::to_string(count.distinct)) << rows[i];
            EXPECT_EQ(f.size() > 4 && f[4] == "unique", count.distinct == 1) << rows[i];
            EXPECT_GE(count.distinct, lastDistinct) << rows[i];
            lastDistinct = count.distinct;
        }
        EXPECT_EQ(err, "kaldo: " + std::to_string(moves) + " moves of one cube, " + std::to_string(all.size()) +
                           " different figures, " + std::to_string(solvable) + " solvable, " + std::to_string(unique) +
                           " with one distinct solution\n");
    }
}

// A block of levels x rows x columns cubes, all filled.
std::string solidBlock(const std::string& number, int levels, int rows, int columns) {
    // Each text line holds one row of all levels side by side: 2 levels, 1 row and 3 columns give
    // "/111/111".
    std::string text = "/SOMA" + number + "\r\n";
    for (int r = 0; r < rows; ++r) {
        for (int l = 0; l < levels; ++l) {
            text += '/';
            text.append(static_cast<std::size_t>(columns), '1');
        }
        text += "\r\n";
    }
    return text + "---\r\n";
}

// A cube count the pieces cannot make up rules out every figure one cube away: refused at once,
// however large the figure (a full 16 x 16 x 16 figure loads, with 4,096 cubes), before any
// variant is made.
TEST(NearMode, ACubeCountThatRulesOutEveryVariantIsRefusedAtOnce) {
    ScratchFolder folder;
    // Moving a cube keeps the cube count. With one piece of three cubes and six of four, solvable
    // counts are multiples of 4 or 3 more than one, up to 27: 25, 2 and 1 fall between them, 1500
    // and 4096 lie far above. EMPTY has no cube to move at all and gets its own message.
    folder.write("BIG.HTM", "head\r\n" + solidBlock("FULL", 16, 16, 16) + solidBlock("MANY", 15, 10, 10) +
                                solidBlock("SQUARE", 1, 5, 5) + solidBlock("TWO", 1, 1, 2) + solidBlock("ONE", 1, 1, 1) +
                                "/SOMAEMPTY\r\n/...\r\n---\r\n/SOMAEND\r\n");
    struct Case {
        const char* number;
        const char* message;
    };
    const Case cases[] = {
        {"FULL", "has 4096 cubes, a count the pieces cannot make up: no figure one cube away has a solution"},
        {"MANY", "has 1500 cubes, a count the pieces cannot make up: no figure one cube away has a solution"},
        {"SQUARE", "has 25 cubes, a count the pieces cannot make up: no figure one cube away has a solution"},
        {"TWO", "has 2 cubes, a count the pieces cannot make up: no figure one cube away has a solution"},
        {"ONE", "has 1 cube, a count the pieces cannot make up: no figure one cube away has a solution"},
        {"EMPTY", "has no cube that can move (no cubes, or too large to load)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::string out, err;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(folder, std::string("--near BIG ") + c.number, out, err), 1);
        // The time limit is part of the test: going through the moves of 4,096 cubes first could
        // end in the same message, but late.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "not refused at once";
        EXPECT_EQ(err, std::string("kaldo: figure ") + c.number + " of BIG.HTM " + c.message + "\n");
        EXPECT_EQ(out, "");
    }
}

TEST(NearMode, BadUsageGivesOneLineAndExitCode2Or1) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts + "/SOMA99\r\n/\r\n---\r\n");
    struct Case {
        const char* args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"--near COUNTS", 2, "kaldo: --near needs a library name and a figure number\n"},
        {"--near NOSUCH 1", 2, "kaldo: cannot read the library NOSUCH.HTM: No such file or directory\n"},
        {"--near COUNTS 77", 2, "kaldo: there is no figure 77 in COUNTS.HTM\n"},
        {"--near COUNTS 1 --jobs 0", 2, "kaldo: --jobs needs a whole number from 1 to 4096, not \"0\"\n"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run(folder, c.args, out, err), c.code) << c.args;
        // The whole of standard error is compared, so a second line would fail as well as a wrong
        // one.
        EXPECT_EQ(err, c.message) << c.args;
        EXPECT_EQ(out, "") << c.args;
    }
}

}  // namespace
}  // namespace kaldo
