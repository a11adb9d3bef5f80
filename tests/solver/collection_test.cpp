// The bundled libraries through the program's own reader and solver: every figure of
// SFIGBASE.HTM loads, passes the checks, has a unique number and is solved by a true tiling;
// every figure of NOSOL.HTM passes the checks and is reported without solution.
#include <gtest/gtest.h>

#include <map>

#include "SolverTestSupport.h"
#include "library/LibraryFormat.h"

namespace kaldo {
namespace {

struct Outcome {
    std::string number;
    int cubes = 0;
    bool passedChecks = false;
    bool solved = false;
    std::string tilingProblem;  // empty when the solution is a true tiling by the right pieces
};

std::vector<Outcome> solveLibrary(const std::string& name) {
    test::ScratchFolder dir;
    std::ifstream in(std::string(KALDO_SOURCE_DIR) + "/figures/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    dir.write(name, bytes.str());
    test::TestProgram t("", dir.path());
    LoadedFigure& s = t.program.figure;
    OpenFiles& files = t.console.files;
    EXPECT_TRUE(files.openForReading(kLibraryFile, name));
    std::vector<Outcome> outcomes;
    std::string line;
    while (!files.atEnd(kLibraryFile) && files.readLine(kLibraryFile, line)) {
        if (line.find("/SOMAEND") != std::string::npos) break;
        if (line.find("/SOMA") == std::string::npos) continue;
        loadFigureBlock(t.program.text, t.program.keys, t.program.files.lines(kLibraryFile), t.program.figure, line);
        Outcome o;
        o.number = s.figureNumber;
        for (int l = 1; l <= 16; ++l)
            for (int r = 1; r <= 16; ++r)
                for (int c = 1; c <= 16; ++c) o.cubes += s.grid.at(l, r, c) != 0;
        drawFrame(t.console.text);
        const Grid before = s.grid;
        numberCells(t.program);
        solve(t.program);
        o.passedChecks = t.row(2).substr(0, 50) == std::string(50, ' ');
        o.solved = s.solved == 1;
        if (o.solved) {
            writeSolution(t.program);
            std::map<int, test::Shape> pieces;
            for (int l = 1; l <= 16; ++l)
                for (int r = 1; r <= 16; ++r)
                    for (int c = 1; c <= 16; ++c) {
                        const int v = s.grid.at(l, r, c);
                        if ((v != 0) != (before.at(l, r, c) != 0)) o.tilingProblem = "a cell changed";
                        if (v != 0) pieces[v].push_back({l, r, c});
                    }
            for (const auto& [piece, cells] : pieces) {
                const auto shapes = test::orientations(piece);
                if (piece < 1 || piece > 7 ||
                    std::find(shapes.begin(), shapes.end(), test::normalised(cells)) == shapes.end())
                    o.tilingProblem = "piece " + std::to_string(piece) + " has the wrong shape";
            }
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

TEST(Collection, EveryFigureOfTheDefaultLibraryIsSolved) {
    const auto outcomes = solveLibrary("SFIGBASE.HTM");
    EXPECT_GE(outcomes.size(), 180u);
    std::set<std::string> numbers;
    int full = 0;
    for (const Outcome& o : outcomes) {
        EXPECT_TRUE(numbers.insert(o.number).second) << "figure number " << o.number << " twice";
        EXPECT_TRUE(o.passedChecks) << o.number;
        EXPECT_TRUE(o.solved) << o.number;
        EXPECT_EQ(o.tilingProblem, "") << o.number;
    }
    // At least 150 of them use all seven pieces, and a few dozen are smaller.
    for (const Outcome& o : outcomes) full += o.cubes == 27;
    EXPECT_GE(full, 150);
    EXPECT_GE(static_cast<int>(outcomes.size()) - full, 24);
}

TEST(Collection, EveryFigureWithoutSolutionPassesTheChecks) {
    const auto outcomes = solveLibrary("NOSOL.HTM");
    EXPECT_GE(outcomes.size(), 10u);
    for (const Outcome& o : outcomes) {
        EXPECT_TRUE(o.passedChecks) << o.number;
        EXPECT_FALSE(o.solved) << o.number;
    }
}

}  // namespace
}  // namespace kaldo
