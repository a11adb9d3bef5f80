// The number of a solution among its figure's distinct solutions: every distinct solution of the
// cube gets its own number back, turned, upside down or mirrored too; the solve key's solution
// gets one; cubes that hold no solution get none.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "model/QuarterTurn.h"
#include "modes/SolutionsLibrary.h"
#include "solver/Solve.h"
#include "solver/SolutionNumber.h"
#include "solver/SolverTables.h"

namespace kaldo::test {
namespace {

Grid cube() {
    Figure f;
    setFigure(f, {{"###", "###", "###"}, {"###", "###", "###"}, {"###", "###", "###"}});
    return f.grid;
}

// The solved grid upside down (levels and rows reversed: a half turn about the columns' axis).
Grid upsideDown(const Grid& g) {
    Grid out;
    const Box box = boundingBox(g);
    forEachCube(g, [&](int l, int r, int c, int v) {
        out.at(box.highLevel + box.lowLevel - l, box.highRow + box.lowRow - r, c) = static_cast<std::int16_t>(v);
    });
    return out;
}

// The mirror image (columns reversed), pieces 5 and 6 trading places as their mirror images.
Grid mirrored(const Grid& g) {
    Grid out;
    const Box box = boundingBox(g);
    forEachCube(g, [&](int l, int r, int c, int v) {
        out.at(l, r, box.highColumn + box.lowColumn - c) = static_cast<std::int16_t>(v == 5 ? 6 : v == 6 ? 5 : v);
    });
    return out;
}

TEST(SolutionNumber, EveryDistinctSolutionOfTheCubeGetsItsNumberHoweverItIsTurned) {
    const Grid figure = cube();
    SolutionsLibrary found(figure);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    countAllSolutions(figure, *workspace, &found);
    ASSERT_EQ(found.solutions().size(), 240u);
    for (std::size_t k = 0; k < found.solutions().size(); k += 7) {
        SCOPED_TRACE("solution " + std::to_string(k + 1));
        const Grid solved = found.solvedFigure(k);
        Grid turned = solved;
        turnGrid(turned, Turn::Home);
        for (const Grid& g : {solved, turned, upsideDown(solved), mirrored(turned)}) {
            const SolutionNumber n = distinctSolutionNumber(g, *workspace);
            EXPECT_EQ(n.number, k + 1);
            EXPECT_EQ(n.of, 240u);
        }
    }
}

TEST(SolutionNumber, TheSolveKeysSolutionHasANumberAndCubesOfNoSolutionHaveNone) {
    Figure figure;
    figure.grid = cube();
    auto tables = std::make_unique<SolverTables>();
    SilentObserver quiet;
    ASSERT_TRUE(solve(figure, *tables, quiet).solved());
    writeSolution(figure, *tables);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    const SolutionNumber n = distinctSolutionNumber(figure.grid, *workspace);
    EXPECT_GE(n.number, 1u);
    EXPECT_LE(n.number, 240u);
    // Two pieces' labels swapped: no solution (an L where a T belongs).
    Grid broken = figure.grid;
    forEachCube(figure.grid, [&](int l, int r, int c, int v) {
        if (v == 2 || v == 3) broken.at(l, r, c) = static_cast<std::int16_t>(5 - v);
    });
    EXPECT_EQ(distinctSolutionNumber(broken, *workspace).number, 0u);
    EXPECT_EQ(distinctSolutionNumber(broken, *workspace).of, 240u);
}

}  // namespace
}  // namespace kaldo::test
