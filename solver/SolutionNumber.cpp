/*
 * Finds a solved grid's place among the distinct solutions of its figure. The solved grid is
 * reduced to a bare figure, every distinct solution of that figure is collected in the order the
 * count reports it, and the solved grid's piece labels are compared with each in turn. Labels and
 * cube lists both follow the storage order of forEachCube, so entry e of a cube list belongs to
 * label e + 1.
 */
#include "solver/SolutionNumber.h"

#include <array>
#include <vector>

#include "model/CubeSymmetries.h"
#include "model/PieceSet.h"

namespace kaldo {

namespace {

using Cell = std::array<int, 3>;  // level, row, column

std::vector<Cell> cubesOf(const Grid& grid) {
    std::vector<Cell> cubes;
    forEachCube(grid, [&](int l, int r, int c, int) { cubes.push_back({l, r, c}); });
    return cubes;
}

// The figure's cube at `cell`, 1 to the cube count in storage order, or 0.
int cubeIndex(const std::vector<Cell>& cubes, const Cell& cell) {
    for (std::size_t e = 0; e < cubes.size(); ++e)
        if (cubes[e] == cell) return static_cast<int>(e) + 1;
    return 0;
}

PieceLabels labelsOf(const Grid& solved) {
    PieceLabels labels;
    // Labels start at index 1; the bound keeps a grid with too many cubes from writing past
    // kAllPieceCubes.
    forEachCube(solved, [&](int, int, int, int v) {
        if (labels.cubes < kAllPieceCubes) labels.piece[++labels.cubes] = static_cast<std::uint8_t>(v);
    });
    return labels;
}

// Collects the distinct solutions as the count meets them.
class Collected final : public CountObserver {
public:
    bool keepGoing(const SolutionCount&) override { return true; }
    void distinctSolution(const PieceLabels& solution) override { found.push_back(solution); }
    std::vector<PieceLabels> found;
};

}  // namespace

bool sameDistinctSolution(const Grid& figure, const PieceLabels& a, const PieceLabels& b) {
    if (a.cubes != b.cubes) return false;
    const std::vector<Cell> cubes = cubesOf(figure);
    if (cubes.size() != a.cubes) return false;
    const Box box = boundingBox(figure);
    const Cell low{box.lowLevel, box.lowRow, box.lowColumn};
    const Cell extent{box.levels(), box.rows(), box.columns()};
    for (const CubeSymmetry& g : kCubeSymmetries) {
        bool keeps = true;
        // A turn that swaps sides of unequal length cannot map the box onto itself, so it is
        // dropped before any cube is compared.
        for (std::size_t axis = 0; axis < 3 && keeps; ++axis)
            keeps = extent[static_cast<std::size_t>(g.from[axis])] == extent[axis];
        // Each cube's image, the box flipped back onto itself, and the pieces compared there.
        for (std::size_t e = 0; e < cubes.size() && keeps; ++e) {
            Cell image{};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const auto from = static_cast<std::size_t>(g.from[axis]);
                const int offset = cubes[e][from] - low[from];
                // A reversed axis counts from the far side: with extent 3, offset 0 becomes 2 and
                // offset 1 stays 1.
                image[axis] = low[axis] + (g.sign[axis] < 0 ? extent[axis] - 1 - offset : offset);
            }
            const int to = cubeIndex(cubes, image);
            int piece = a.piece[e + 1];
            if (g.mirror && (piece == 5 || piece == 6)) piece = 11 - piece;
            // An image outside the figure gives 0 and rejects the symmetry, even when the box
            // itself fits.
            keeps = to != 0 && b.piece[to] == piece;
        }
        if (keeps) return true;
    }
    return false;
}

SolutionNumber distinctSolutionNumber(const Grid& solved, AllSolutionsWorkspace& workspace) {
    SolutionNumber answer;
    Grid figure = solved;
    // Only the copy is overwritten, because labelsOf still needs the piece numbers in `solved`.
    forEachCube(solved, [&](int l, int r, int c, int) { figure.at(l, r, c) = 1; });
    Collected collected;
    countAllSolutions(figure, workspace, &collected);
    answer.of = collected.found.size();
    const PieceLabels mine = labelsOf(solved);
    for (std::size_t k = 0; k < collected.found.size(); ++k)
        if (sameDistinctSolution(figure, mine, collected.found[k])) {
            answer.number = k + 1;
            break;
        }
    return answer;
}

}  // namespace kaldo
