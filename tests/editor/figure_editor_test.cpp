#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "TestSupport.h"
#include "editor/FigureEditor.h"
#include "screen/FigureView.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

constexpr std::uint8_t kBlock = 254;  // "■"

// An editor run on a key script, with checks run just before a given key is typed: at(n, f) runs
// f when n keys have been typed (so after the n-th key has been handled in full).
struct EditorRun {
    explicit EditorRun(const std::string& keys, std::filesystem::path folder = ".") : t(keys, std::move(folder)) {
        t.display.beforeEachKey = [this] {
            auto it = checks.find(t.display.keysTyped());
            if (it != checks.end()) it->second();
        };
    }
    void at(std::size_t typed, std::function<void()> check) { checks[typed] = std::move(check); }
    // Runs the editor; true when it returned by itself (Esc), false when the keys ran out.
    bool run() {
        try {
            editFigure(t.program.text, t.program.picture, t.program.keys, t.program.files, t.program.figure, t.program.figure.singleColour, t.program.faceColours);
        } catch (const ProgramEnd&) {
            return false;
        }
        return true;
    }
    // The work area part of a row (columns 1 to 50) without trailing blanks.
    std::string workText(int row) const {
        std::string text = t.row(row).substr(0, 50);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }
    std::uint8_t ch(int row, int column) const { return t.console.textLayer().cell(row, column).ch; }
    int colour(int row, int column) const { return t.colourAt(row, column); }
    // The map cell (r, c) of the shown level: its character and colour.
    char mapChar(int r, int c) const { return static_cast<char>(ch(r + 5, c + 10)); }
    int mapColour(int r, int c) const { return colour(r + 5, c + 10); }
    // The one map cell in colour 15, as (row, column); (0, 0) when none or several.
    std::pair<int, int> cursor() const {
        std::pair<int, int> found{0, 0};
        int n = 0;
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c)
                if (mapColour(r, c) == 15) {
                    found = {r, c};
                    ++n;
                }
        return n == 1 ? found : std::pair<int, int>{0, 0};
    }
    // The level the scale marks with "■<-" in colour 14 (0 when the scale is not as it should be).
    int markedLevel() const {
        int marked = 0;
        for (int row = 5; row <= 20; ++row) {
            if (ch(row, 1) != kBlock) return 0;
            const bool mark = ch(row, 2) == '<' && ch(row, 3) == '-';
            if (mark) {
                if (marked != 0 || colour(row, 1) != 14) return 0;
                marked = 21 - row;
            } else if (ch(row, 2) != ' ' || ch(row, 3) != ' ' || colour(row, 1) != 12) {
                return 0;
            }
        }
        return marked;
    }
    // Paints the view rectangle and the level line so a later check sees whether they were redrawn.
    void scribble() {
        for (int y = kViewBottom; y <= kViewTop; y += 17) t.console.picture.pset(0, y, 5);
        t.console.text.locate(4, 1);
        t.console.text.setColour(5);
        t.console.text.print("scribble  ");
    }
    bool viewScribbled() {
        for (int y = kViewBottom; y <= kViewTop; y += 17)
            if (t.console.picture.point(0, y) == 5) return true;
        return false;
    }
    // Pixels of the view rectangle that are not white (0 for an empty view).
    int viewInk() {
        int ink = 0;
        for (int y = kViewBottom; y <= kViewTop; ++y)
            for (int x = kViewLeft; x <= kViewRight; ++x)
                if (t.console.picture.point(x, y) != 15) ++ink;
        return ink;
    }

    TestProgram t;
    std::map<std::size_t, std::function<void()>> checks;
};

TEST(FigureEditor, EntryClosesFilesAsksAndThenShowsHelpLevelMapAndCount) {
    ScratchFolder dir;
    dir.write("LIB.HTM", "x\r\n");
    EditorRun e("N{Enter}{Esc}", dir.path());
    ASSERT_TRUE(e.t.console.files.openForReading(FileHandle::Library, "LIB.HTM"));
    test::setFigure(e.t.program.figure, {{"#.", ".#"}});
    e.at(0, [&] {
        EXPECT_FALSE(e.t.console.files.isOpen(FileHandle::Library));
        EXPECT_EQ(e.t.trimmedRow(1).substr(0, 20), "Manual Figure Entry.");
        EXPECT_EQ(e.colour(1, 1), 15);
        EXPECT_EQ(e.t.row(2).substr(0, 28), "Erase figure: [Y]es / [N]o: ");
        EXPECT_EQ(e.t.row(1).substr(52, 11), "KALDO V1.00");  // the frame was drawn first
    });
    e.at(2, [&] {
        EXPECT_EQ(e.workText(1), "[PgUp]/[PgDn]=Level Up/Dn [Esc]=StopEditing");
        EXPECT_EQ(e.workText(2), "[Up][Dn][Left][Right] Move [Ins]=Set/Res");
        EXPECT_EQ(e.workText(3), "[Del]=Clear  [Home]/[End]=Rotates");
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(e.colour(row, 1), 14);
        EXPECT_EQ(e.t.trimmedRow(4), "Level  1");
        EXPECT_EQ(e.colour(4, 1), 12);
        EXPECT_EQ(e.markedLevel(), 1);
        // The map of level 1 in colour 2, the cursor cell (1, 1) in colour 15.
        for (int r = 1; r <= 16; ++r) {
            std::string line;
            for (int c = 1; c <= 16; ++c) line += e.mapChar(r, c);
            const std::string expected = r == 1 ? "*..............." : r == 2 ? ".*.............." : std::string(16, '.');
            EXPECT_EQ(line, expected) << "map row " << r;
        }
        EXPECT_EQ(e.cursor(), std::make_pair(1, 1));
        EXPECT_EQ(e.mapColour(2, 2), 2);
        EXPECT_EQ(e.ch(6, 10), ' ');  // column 10 is left of the map
        EXPECT_EQ(e.t.row(22).substr(12, 10), " 2  Cubes ");
        EXPECT_EQ(e.colour(22, 13), 12);
        EXPECT_GT(e.viewInk(), 0);  // the figure is still drawn at the right
    });
    EXPECT_TRUE(e.run());
}

// The keys added to the editor are named on a row the old editor leaves empty, in the colour of
// its help lines, and nothing the old editor draws moves.
TEST(FigureEditor, TheAddedKeysAreNamedBelowTheMap) {
    EditorRun e("N{Enter}{Tab}{Ins}{Ctrl+Z}{Esc}");
    test::setFigure(e.t.program.figure, {{"#.", ".#"}});
    for (const std::size_t typed : {2u, 3u, 5u}) {
        e.at(typed, [&e, typed] {
            EXPECT_EQ(e.workText(25), "[Ctrl+Z]=Undo [Ctrl+Y]=Redo [Tab]=Level below") << typed;
            EXPECT_EQ(e.colour(25, 1), 14);
            EXPECT_EQ(e.workText(24), "");
            EXPECT_EQ(e.workText(26), "");
            EXPECT_EQ(e.workText(3), "[Del]=Clear  [Home]/[End]=Rotates");
            EXPECT_EQ(e.t.row(22).substr(12, 10), " 2  Cubes ");
        });
    }
    EXPECT_TRUE(e.run());
}

TEST(FigureEditor, OnlyASingleYErasesTheFigure) {
    const struct {
        const char* answer;
        bool erases;
    } cases[] = {{"Y", true}, {"y", true}, {"  y ", true}, {"N", false}, {"n", false},
                 {"yes", false}, {"", false}, {"YY", false}};
    for (const auto& c : cases) {
        EditorRun e(std::string(c.answer) + "{Enter}{Esc}");
        test::setBox(e.t.program.figure, 3, 3, 3);
        e.t.program.figure.grid.at(0, 0, 0) = 4;  // a border cell is erased too
        e.at(std::strlen(c.answer) + 1, [&] {
            EXPECT_EQ(e.t.row(22).substr(12, 10), c.erases ? " 0  Cubes " : " 28  Cubes") << c.answer;
            EXPECT_EQ(e.colour(22, 13), c.erases ? 12 : 10) << c.answer;
            if (c.erases) {
                EXPECT_EQ(e.viewInk(), 0) << c.answer;
            }
        });
        EXPECT_TRUE(e.run());
        const LoadedFigure& s = e.t.program.figure;
        if (c.erases) {
            EXPECT_EQ(s.grid.at(0, 0, 0), 0);
            EXPECT_EQ(s.grid.at(2, 2, 2), 0);
        } else {
            EXPECT_EQ(s.grid.at(2, 2, 2), 1) << c.answer;
            EXPECT_EQ(s.levelCount, 3);
        }
    }
}

TEST(FigureEditor, CursorAndLevelStayWithinOneToSixteenAndEveryKeyRedraws) {
    // Up, Left and PgDn at 1; then 17 times Right, Down and PgUp; then the same at 16.
    std::string keys = "{Enter}{Up}{Left}{PgDn}";
    for (int i = 0; i < 17; ++i) keys += "{Right}{Down}{PgUp}";
    keys += "{Right}{Down}{PgUp}{Esc}";
    EditorRun e(keys);
    const std::size_t first = 1;  // keys typed when the editor shows its first display
    for (std::size_t k = 0; k < 3; ++k) {
        e.at(first + k, [&] { e.scribble(); });
    }
    e.at(first + 3, [&] {
        EXPECT_FALSE(e.viewScribbled());
        EXPECT_EQ(e.t.trimmedRow(4), "Level  1");
        EXPECT_EQ(e.cursor(), std::make_pair(1, 1));
        EXPECT_EQ(e.markedLevel(), 1);
    });
    e.at(first + 3 + 3, [&] {
        EXPECT_EQ(e.cursor(), std::make_pair(2, 2));
        EXPECT_EQ(e.markedLevel(), 2);
    });
    const std::size_t atTop = first + 3 + 17 * 3;
    e.at(atTop, [&] {
        EXPECT_EQ(e.cursor(), std::make_pair(16, 16));
        EXPECT_EQ(e.markedLevel(), 16);
        EXPECT_EQ(e.t.trimmedRow(4), "Level  16");
    });
    e.at(atTop + 2, [&] { e.scribble(); });
    e.at(atTop + 3, [&] {
        EXPECT_FALSE(e.viewScribbled());
        EXPECT_EQ(e.t.trimmedRow(4), "Level  16");
        EXPECT_EQ(e.cursor(), std::make_pair(16, 16));
        EXPECT_EQ(e.markedLevel(), 16);
    });
    EXPECT_TRUE(e.run());
}

TEST(FigureEditor, InsTogglesNineDelClearsAndPieceNumbersCountAsFilled) {
    EditorRun e("{Enter}{Ins}{Ins}{Right}{Ins}{Right}{Ins}{Down}{Del}{Down}{Del}{Esc}");
    LoadedFigure& s = e.t.program.figure;
    test::setFigure(s, {{"...", "...", "..."}});
    s.grid.at(1, 1, 3) = 4;  // a piece number from a solve
    s.grid.at(1, 2, 3) = 2;
    e.at(2, [&] { EXPECT_EQ(s.grid.at(1, 1, 1), 9); EXPECT_EQ(e.mapChar(1, 1), '*'); });
    e.at(3, [&] { EXPECT_EQ(s.grid.at(1, 1, 1), 0); EXPECT_EQ(e.mapChar(1, 1), '.'); });
    e.at(5, [&] { EXPECT_EQ(s.grid.at(1, 1, 2), 9); });
    e.at(6, [&] { EXPECT_EQ(e.cursor(), std::make_pair(1, 3)); EXPECT_EQ(e.mapChar(1, 3), '*'); });
    e.at(7, [&] {
        EXPECT_EQ(s.grid.at(1, 1, 3), 0);  // Ins on a piece number empties the cell
        EXPECT_EQ(e.mapChar(1, 3), '.');
    });
    e.at(9, [&] {
        EXPECT_EQ(s.grid.at(1, 2, 3), 0);  // Del on a piece number
        EXPECT_EQ(s.grid.at(1, 1, 2), 9);
        EXPECT_EQ(e.t.row(22).substr(12, 10), " 1  Cubes ");
    });
    e.at(11, [&] { EXPECT_EQ(s.grid.at(1, 3, 3), 0); });  // Del on an empty cell leaves it empty
    EXPECT_TRUE(e.run());
    // Esc normalises: the one cube left moves to (1, 1, 1).
    EXPECT_EQ(s.grid.at(1, 1, 1), 9);
    EXPECT_EQ(s.levelCount, 1);
    EXPECT_EQ(s.rowCount, 1);
    EXPECT_EQ(s.columnCount, 1);
}

TEST(FigureEditor, CountIsLightGreenForMultiplesOfFourAndFourPlusThree) {
    const struct {
        int count;
        int colour;
    } cases[] = {{0, 12}, {1, 12}, {2, 12}, {3, 10}, {4, 10}, {5, 12}, {6, 12},
                 {7, 10}, {8, 10}, {26, 12}, {27, 10}, {28, 10}};
    for (const auto& c : cases) {
        EditorRun e("{Enter}{Esc}");
        LoadedFigure& s = e.t.program.figure;
        for (int i = 0; i < c.count; ++i) s.grid.at(1 + i / 16, 1, 1 + i % 16) = 1;
        e.at(1, [&] {
            const std::string n = std::to_string(c.count);
            EXPECT_EQ(e.t.trimmedRow(22), std::string(12, ' ') + " " + n + "  Cubes");
            EXPECT_EQ(e.colour(22, 13), c.colour) << c.count;
            EXPECT_EQ(e.colour(22, 13 + static_cast<int>(n.size()) + 7), c.colour);  // the "s"
        });
        EXPECT_TRUE(e.run());
    }
}

TEST(FigureEditor, ACountThatLosesADigitLeavesNothingOfTheLongerOneStanding) {
    // Del on the cube under the cursor takes the count below a power of ten; Ins brings it back.
    const int cases[] = {10, 100, 1000, 4096};
    for (const int cubes : cases) {
        EditorRun e("{Enter}{Del}{Ins}{Esc}");
        LoadedFigure& s = e.t.program.figure;
        for (int i = 0; i < cubes; ++i) s.grid.at(1 + i / 256, 1 + i / 16 % 16, 1 + i % 16) = 1;
        const std::string fewer = std::to_string(cubes - 1), all = std::to_string(cubes);
        e.at(2, [&] { EXPECT_EQ(e.t.trimmedRow(22), std::string(12, ' ') + " " + fewer + "  Cubes") << cubes; });
        e.at(3, [&] { EXPECT_EQ(e.t.trimmedRow(22), std::string(12, ' ') + " " + all + "  Cubes") << cubes; });
        EXPECT_TRUE(e.run());
    }
}

TEST(FigureEditor, FigureAtLevelFiveEndsAtLevelOneButTheShownLevelStays) {
    // Home moves it at once; the editor stays on level 5, which is empty then.
    EditorRun e("{Enter}{PgUp}{PgUp}{PgUp}{PgUp}{Ins}{Home}{Esc}");
    LoadedFigure& s = e.t.program.figure;
    s.grid.at(5, 9, 9) = 9;
    s.figureNumber = "X1";
    s.solved = 1;
    s.singleColour = 1;
    e.at(5, [&] {
        EXPECT_EQ(e.t.trimmedRow(4), "Level  5");
        EXPECT_EQ(e.mapChar(9, 9), '*');
        EXPECT_EQ(e.cursor(), std::make_pair(1, 1));
    });
    e.at(7, [&] {
        EXPECT_EQ(e.t.trimmedRow(4), "Level  5");
        EXPECT_EQ(e.markedLevel(), 5);
        EXPECT_EQ(e.cursor(), std::make_pair(1, 1));
        EXPECT_EQ(e.mapChar(1, 1), '.');  // the figure moved down under the cursor
        EXPECT_EQ(s.grid.at(5, 9, 9), 0);
        EXPECT_EQ(s.levelCount, 1);
        EXPECT_EQ(e.t.row(22).substr(12, 10), " 2  Cubes ");
    });
    EXPECT_TRUE(e.run());
    int cubes = 0;
    for (int r = 1; r <= 16; ++r)
        for (int c = 1; c <= 16; ++c) cubes += s.grid.at(1, r, c) != 0;
    EXPECT_EQ(cubes, 2);
    EXPECT_EQ(s.levelCount, 1);
    EXPECT_EQ(s.figureNumber, "X1");
    EXPECT_EQ(s.solved, 1);
    EXPECT_EQ(s.singleColour, 1);
}

TEST(FigureEditor, EscNormalisesTheFigureAndRedrawsTheFrame) {
    EditorRun e("{Enter}{Esc}");
    LoadedFigure& s = e.t.program.figure;
    s.grid.at(5, 9, 9) = 9;
    s.grid.at(6, 9, 10) = 9;
    EXPECT_TRUE(e.run());
    EXPECT_EQ(s.grid.at(1, 1, 1), 9);
    EXPECT_EQ(s.grid.at(2, 1, 2), 9);
    EXPECT_EQ(s.levelCount, 2);
    EXPECT_EQ(s.rowCount, 1);
    EXPECT_EQ(s.columnCount, 2);
    EXPECT_EQ(e.t.trimmedRow(1), std::string(52, ' ') + "KALDO V1.00");
    EXPECT_EQ(e.t.trimmedRow(4), "");
    EXPECT_EQ(e.t.trimmedRow(22), "");
    EXPECT_GT(e.viewInk(), 0);
}

TEST(FigureEditor, LettersDigitsAndEnterDoNothing) {
    EditorRun e("{Enter}a7{Enter} {Right}{Esc}");
    test::setFigure(e.t.program.figure, {{"##"}});
    const Grid before = e.t.program.figure.grid;
    e.at(1, [&] { e.scribble(); });
    e.at(5, [&] {
        EXPECT_TRUE(e.viewScribbled());  // no new display, no new drawing
        EXPECT_EQ(e.t.trimmedRow(4), "scribble");
        EXPECT_EQ(e.cursor(), std::make_pair(1, 1));
    });
    e.at(6, [&] {
        EXPECT_EQ(e.cursor(), std::make_pair(1, 2));
        EXPECT_EQ(e.t.trimmedRow(4), "Level  1");
    });
    EXPECT_TRUE(e.run());
    EXPECT_EQ(0, std::memcmp(&before, &e.t.program.figure.grid, sizeof before));
}

TEST(FigureEditor, OtherExtendedKeysRedrawOnly) {
    EditorRun e("{Enter}{F1}{Tab}{Esc}");
    test::setFigure(e.t.program.figure, {{"#"}});
    e.at(1, [&] { e.scribble(); });
    e.at(2, [&] {
        EXPECT_FALSE(e.viewScribbled());
        EXPECT_EQ(e.t.trimmedRow(4), "Level  1");
        EXPECT_EQ(e.cursor(), std::make_pair(1, 1));
    });
    EXPECT_TRUE(e.run());
    EXPECT_EQ(e.t.program.figure.grid.at(1, 1, 1), 1);
}

TEST(FigureEditor, F5FromTheMenuEditsTheFigure) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", "head\r\n/SOMAEND\r\n");
    // Library selection, F5, keep, draw an L of three cubes at level 2, leave.
    TestProgram t("{Enter}{F5}n{Enter}{PgUp}{Down}{Down}{Ins}{Up}{Ins}{Right}{Ins}{Esc}", dir.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    const LoadedFigure& s = t.program.figure;
    EXPECT_EQ(s.grid.at(1, 1, 1), 9);
    EXPECT_EQ(s.grid.at(1, 1, 2), 9);
    EXPECT_EQ(s.grid.at(1, 2, 1), 9);
    EXPECT_EQ(s.levelCount, 1);
    EXPECT_EQ(s.rowCount, 2);
    EXPECT_EQ(s.columnCount, 2);
    EXPECT_FALSE(t.console.files.isOpen(FileHandle::Library));
}

TEST(FigureEditor, FigureTypedInTheEditorIsSolvedWithF2) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", "head\r\n/SOMAEND\r\n");
    // A 2 x 2 x 2 cube without one corner: seven cubes, the three-cube piece and one other.
    TestProgram t("{Enter}{F5}y{Enter}{Ins}{Right}{Ins}{Down}{Ins}{Left}{Ins}"
                  "{PgUp}{Ins}{Up}{Ins}{Right}{Ins}{Esc}{F2}",
                  dir.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    const LoadedFigure& s = t.program.figure;
    ASSERT_EQ(s.solved, 1);
    EXPECT_EQ(s.levelCount, 2);
    EXPECT_EQ(s.rowCount, 2);
    EXPECT_EQ(s.columnCount, 2);
    EXPECT_EQ(s.grid.at(2, 2, 2), 0);
    int perPiece[8] = {};
    for (int l = 1; l <= 2; ++l)
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) {
                const int v = s.grid.at(l, r, c);
                if (l == 2 && r == 2 && c == 2) continue;
                ASSERT_TRUE(v >= 1 && v <= 7) << l << r << c << " holds " << v;
                ++perPiece[v];
            }
    EXPECT_EQ(perPiece[1], 3);
    int others = 0;
    for (int p = 2; p <= 7; ++p) others += perPiece[p] == 4;
    EXPECT_EQ(others, 1);
}

}  // namespace
}  // namespace kaldo
