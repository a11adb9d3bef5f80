// F9's choices at the figure name: F2 saves the shape in place of a loaded solution's digits, F5
// takes description lines, typed in UTF-8 and written in code page 437; a character without a code
// page 437 form and a line holding a tag are refused with a line that says so. Without them the
// save writes what it always wrote.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/Cp437.h"
#include "base/LineSplitter.h"
#include "library/LibraryReader.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;

const std::string kCube = "head\r\n/SOMA1 cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";

// The program on `keys` in a folder holding SFIGBASE.HTM (the 3 x 3 x 3 cube as figure 1).
struct SaveScript {
    explicit SaveScript(const std::string& keys) : t((dir.write("SFIGBASE.HTM", kCube), keys), dir.path()) {
        try {
            runProgram(t.program);
        } catch (const ProgramEnd&) {
        }
        t.console.files.closeAll();
    }
    // Row `row` of the work area in shot `name`, trailing blanks removed.
    std::string shotRow(const std::string& name, int row) const {
        std::istringstream in(dir.read(name + ".txt"));
        std::string line;
        for (int r = 1; r <= row && std::getline(in, line); ++r) {
        }
        line = line.substr(0, std::min<std::size_t>(line.size(), 50));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }
    // The blocks of library `name`, read as every reader of the program reads them.
    std::vector<FigureBlock> blocks(const std::string& name, std::vector<Figure>* figures = nullptr) const {
        const std::string bytes = dir.read(name);
        LineSplitter lines(bytes);
        LibraryReader reader(lines);
        std::vector<FigureBlock> found;
        FigureBlock block;
        Figure figure;
        while (reader.next(block, figure)) {
            found.push_back(block);
            if (figures != nullptr) figures->push_back(figure);
        }
        return found;
    }

    ScratchFolder dir;
    test::TestProgram t;
};

// The distinct cube values of a figure's grid.
std::vector<int> valuesOf(const Figure& figure) {
    std::vector<int> values;
    for (const auto& plane : figure.grid.cells)
        for (const auto& row : plane)
            for (const std::int16_t cell : row)
                if (cell != 0 && std::find(values.begin(), values.end(), cell) == values.end()) values.push_back(cell);
    std::sort(values.begin(), values.end());
    return values;
}

TEST(SaveChoices, ADescriptionRoundTripsThroughTheReader) {
    // UTF-8 typed ("é", "ß", "½" have code page 437 forms), a comma kept, blanks around trimmed.
    const SaveScript run("{Enter}{F1}1{Enter}{F9}MINE{Enter}{F5}  The cube, all seven pieces  {Enter}"
                         "Café Straße ½{Enter}{Enter}CUBE{Enter}");
    std::vector<Figure> figures;
    const std::vector<FigureBlock> blocks = run.blocks("MINE.HTM", &figures);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].number, "CUBE");
    EXPECT_EQ(blocks[0].descriptions,
              (std::vector<std::string>{"; The cube, all seven pieces", "; " + fromUtf8("Café Straße ½")}));
    EXPECT_EQ(toUtf8(blocks[0].descriptions[1]), "; Café Straße ½");
    EXPECT_EQ(figures[0].levelCount, 3);
    EXPECT_EQ(valuesOf(figures[0]), std::vector<int>{1});
    // Code page 437 on the disk, one byte a character; the head of the new library as always.
    const std::string bytes = run.dir.read("MINE.HTM");
    EXPECT_EQ(bytes, "Solutions to SOMA figures from SFIGBASE.HTM\r\nSaved by KALDO, the SOMA cube solver.\r\n\r\n"
                     "/SOMACUBE\r\n; The cube, all seven pieces\r\n; Caf\x82 Stra\xE1" "e \xAB\r\n"
                     "/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n");
}

// After a solve the save writes the solution's digits, as always; F2 at the name switches to the
// shape and back.
TEST(SaveChoices, F2ChoosesTheShapeOrTheSolution) {
    struct Case {
        const char* keys;
        bool shape;
    };
    const Case cases[] = {{"", false}, {"{F2}", true}, {"{F2}{F2}", false}, {"S{F2}OL", true}};
    for (const Case& c : cases) {
        const SaveScript run(std::string("{Enter}{F1}1{Enter}{F2}{F9}MINE{Enter}") + c.keys + "{Shot asked}{Enter}");
        std::vector<Figure> figures;
        ASSERT_EQ(run.blocks("MINE.HTM", &figures).size(), 1u) << c.keys;
        if (c.shape)
            EXPECT_EQ(valuesOf(figures[0]), std::vector<int>{1}) << c.keys;
        else
            EXPECT_EQ(valuesOf(figures[0]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << c.keys;
        EXPECT_EQ(run.shotRow("asked", 22),
                  c.shape ? "Saving the shape. [F2] the solution instead" : "[F2] save the shape, not the solution")
            << c.keys;
        EXPECT_EQ(run.shotRow("asked", 23), "[F5] description lines") << c.keys;
    }
    // The name typed around the key is the name.
    const SaveScript named("{Enter}{F1}1{Enter}{F2}{F9}MINE{Enter}S{F2}OL{Enter}");
    EXPECT_EQ(named.blocks("MINE.HTM")[0].number, "SOL");
}

// Without a solution loaded there is no choice of form: F2 does nothing, the line is not offered.
TEST(SaveChoices, TheShapeIsOfferedOnlyWithASolutionLoaded) {
    const SaveScript run("{Enter}{F1}1{Enter}{F9}MINE{Enter}{F2}{Shot asked}{Enter}");
    EXPECT_EQ(run.shotRow("asked", 22), "");
    EXPECT_EQ(run.shotRow("asked", 23), "[F5] description lines");
    EXPECT_EQ(run.dir.read("MINE.HTM").find("\r\n; "), std::string::npos);
}

TEST(SaveChoices, RefusedCharactersAndLinesAreSaidAndLeftOut) {
    const SaveScript run("{Enter}{F1}1{Enter}{F9}MINE{Enter}{F5}price €5{Shot refused}{Enter}see /SOMA2{Shot typed}{Enter}"
                         "{Shot tag}{Enter}{Shot given}{Enter}");
    EXPECT_EQ(run.shotRow("refused", 24), "; price 5");
    EXPECT_EQ(run.shotRow("refused", 25), "No code page 437 form for that character: left out");
    EXPECT_EQ(run.shotRow("tag", 25), "A description line may not hold \"/SOMA\".");
    EXPECT_EQ(run.shotRow("given", 23), "[F5] description lines: 1 line given");
    EXPECT_EQ(run.shotRow("given", 24), "");
    const std::vector<FigureBlock> blocks = run.blocks("MINE.HTM");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].descriptions, std::vector<std::string>{"; price 5"});
    // Anywhere else a character without a code page 437 form is no key at all.
    const SaveScript elsewhere("{Enter}{F1}1{Enter}{Shot before}€{Shot after}");
    for (int row = 1; row <= 26; ++row) EXPECT_EQ(elsewhere.shotRow("after", row), elsewhere.shotRow("before", row)) << row;
}

}  // namespace
}  // namespace kaldo
