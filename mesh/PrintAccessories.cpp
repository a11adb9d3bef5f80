#include "mesh/PrintAccessories.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace kaldo {

std::string boxWallProblem(double wall) {
    if (!(wall > 0 && wall <= 100)) return "the box's wall must be more than 0 and at most 100 mm";
    return {};
}

PrintSolid cubeBox(const PrintSizes& sizes, double wall) {
    const double inside = 3 * sizes.unit + 2 * sizes.gap;
    const std::vector<double> across{0, wall, wall + inside, 2 * wall + inside};
    const std::array<std::vector<double>, 3> cuts{across, across, std::vector<double>{0, wall, wall + 3 * sizes.unit}};
    // Three boxes each way across, two up: every one solid but the middle one above the floor.
    std::vector<char> solid(3 * 3 * 2, 1);
    solid[(1 * 3 + 1) * 3 + 1] = 0;
    PrintSolid box = solidOfBoxes(cuts, solid);
    box.label = "Box";
    return box;
}

std::array<double, 3> fitTestClearances(double gap) { return {gap / 2, gap, gap * 3 / 2}; }

std::string fitTestProblem(const PrintSizes& sizes) {
    if (!(sizes.gap > 0)) return "the fit test needs a gap of more than 0";
    for (const double clearance : fitTestClearances(sizes.gap)) {
        PrintSizes tried = sizes;
        tried.gap = clearance;
        if (std::string problem = printSizesProblem(tried); !problem.empty())
            return problem + " (the fit test tries up to one and a half times the gap)";
    }
    return printSizesProblem(sizes);
}

std::string clearanceText(double millimetres) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", millimetres);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

std::vector<PrintSolid> fitTestSolids(const PrintSizes& sizes) {
    const double u = sizes.unit, wall = u / 3;
    std::vector<PrintSolid> out;
    int k = 0;
    for (const double clearance : fitTestClearances(sizes.gap)) {
        ++k;
        // The ring: walls a third of a unit thick and half a unit high around a hole of a unit
        // and twice the clearance, open above and below so the cube can be pushed through.
        const double hole = u + 2 * clearance;
        const std::vector<double> across{0, wall, wall + hole, 2 * wall + hole};
        std::vector<char> ring(3 * 3, 1);
        ring[1 * 3 + 1] = 0;
        PrintSolid r = solidOfBoxes({across, across, std::vector<double>{0, u / 2}}, ring);
        r.piece = k;
        r.label = "Ring " + clearanceText(clearance) + " mm";
        out.push_back(std::move(r));
        // The cube, its faces moved in by the clearance.
        const std::vector<double> side{0, u - 2 * clearance};
        PrintSolid c = solidOfBoxes({side, side, side}, std::vector<char>{1});
        c.piece = k;
        c.label = "Cube " + clearanceText(clearance) + " mm";
        out.push_back(std::move(c));
    }
    // Each clearance a column, its ring behind its cube, a unit apart; where the plate is too
    // small for that, laid out as pieces are.
    const double side = 2 * wall + u + 2 * fitTestClearances(sizes.gap)[2];
    if (3 * side + 2 * u > sizes.plateWidth || side + 2 * u > sizes.plateDepth) {
        layOnPlates(out, sizes);
        return out;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = static_cast<double>(i / 2) * (side + u), y = i % 2 == 0 ? u + u : 0;
        for (auto& p : out[i].vertices) p[0] += x, p[1] += y;
    }
    return out;
}

}  // namespace kaldo
