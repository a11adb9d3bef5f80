// The box for the finished cube and the clearance test print: closed and facing out (every edge
// met once each way, the volume by the divergence theorem positive and equal to the one worked
// out here from the sizes), the sizes that make the fit (the cavity against the pieces' cube,
// the hole against the cube), laid out within the plate, and admesh finds nothing to mend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mesh/PrintAccessories.h"
#include "mesh/PrintFigures.h"
#include "mesh/PrintFormats.h"
#include "mesh/PrintMesh.h"
#include "model/Figure.h"

namespace kaldo::test {
namespace {

using Point = std::array<double, 3>;

// Every directed edge once and its way back once.
void expectClosed(const PrintSolid& s) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& t : s.triangles)
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(t[k], s.vertices.size());
            ++edges[{t[k], t[(k + 1) % 3]}];
        }
    for (const auto& [edge, uses] : edges) {
        EXPECT_EQ(uses, 1);
        const auto back = edges.find({edge.second, edge.first});
        EXPECT_TRUE(back != edges.end() && back->second == 1) << "an edge without its way back";
    }
}

// The volume by the divergence theorem: negative if the triangles face in.
double volume(const PrintSolid& s) {
    double six = 0;
    for (const auto& t : s.triangles) {
        const Point& a = s.vertices[t[0]];
        const Point& b = s.vertices[t[1]];
        const Point& c = s.vertices[t[2]];
        six += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return six / 6;
}

std::array<Point, 2> boxOf(const PrintSolid& s) {
    std::array<Point, 2> box{s.vertices.at(0), s.vertices.at(0)};
    for (const Point& p : s.vertices)
        for (int a = 0; a < 3; ++a) box[0][a] = std::min(box[0][a], p[a]), box[1][a] = std::max(box[1][a], p[a]);
    return box;
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(PrintAccessories, TheBoxIsClosedHoldsThePiecesCubeWithTheClearanceAndHasItsVolume) {
    for (const auto& [sizes, wall] : {std::pair{PrintSizes{15, 0.1}, 2.0}, std::pair{PrintSizes{20, 0}, 3.5},
                                      std::pair{PrintSizes{10, 0.25}, 0.8}}) {
        SCOPED_TRACE(std::to_string(sizes.unit) + " " + std::to_string(sizes.gap) + " " + std::to_string(wall));
        const PrintSolid box = cubeBox(sizes, wall);
        EXPECT_EQ(box.label, "Box");
        expectClosed(box);
        const double inside = 3 * sizes.unit + 2 * sizes.gap, outside = inside + 2 * wall, deep = 3 * sizes.unit;
        EXPECT_NEAR(volume(box), outside * outside * (wall + deep) - inside * inside * deep, 1e-6 * outside * outside * outside);
        const auto b = boxOf(box);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(b[0][a], 0, 1e-9);
        EXPECT_NEAR(b[1][0], outside, 1e-9);
        EXPECT_NEAR(b[1][1], outside, 1e-9);
        EXPECT_NEAR(b[1][2], wall + deep, 1e-9);
        // The cube of the pieces (each moved in by the gap) leaves twice the gap to each wall, as
        // between two pieces, and stands no higher than the walls.
        Figure cube;
        setFigure(cube, kPrintFigures.front().levels);
        const auto whole = boxOf(buildPrintSolids(cube.grid, PrintLayout::WholeFigure, sizes).at(0));
        EXPECT_NEAR(inside - (whole[1][0] - whole[0][0]), 4 * sizes.gap, 1e-9);
        EXPECT_LE(whole[1][2] - whole[0][2], deep + 1e-9);
    }
    EXPECT_EQ(boxWallProblem(2), "");
    EXPECT_EQ(boxWallProblem(100), "");
    for (const double wall : {0.0, -1.0, 100.5, std::nan("")}) EXPECT_NE(boxWallProblem(wall), "") << wall;
}

TEST(PrintAccessories, TheFitTestHasARingAndACubeAtEachClearance) {
    const PrintSizes sizes{15, 0.1};
    const std::vector<PrintSolid> solids = fitTestSolids(sizes);
    ASSERT_EQ(solids.size(), 6u);
    const std::array<double, 3> clearances = fitTestClearances(0.1);
    EXPECT_NEAR(clearances[0], 0.05, 1e-12);
    EXPECT_NEAR(clearances[1], 0.1, 1e-12);
    EXPECT_NEAR(clearances[2], 0.15, 1e-12);
    const char* labels[] = {"Ring 0.05 mm", "Cube 0.05 mm", "Ring 0.1 mm", "Cube 0.1 mm", "Ring 0.15 mm", "Cube 0.15 mm"};
    for (std::size_t i = 0; i < solids.size(); ++i) {
        const PrintSolid& s = solids[i];
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(s.label, labels[i]);
        EXPECT_EQ(s.piece, static_cast<int>(i / 2) + 1);
        expectClosed(s);
        const double c = clearances[i / 2], u = sizes.unit;
        const auto b = boxOf(s);
        EXPECT_NEAR(b[0][2], 0, 1e-9);
        EXPECT_GE(b[0][0], -1e-9);
        EXPECT_GE(b[0][1], -1e-9);
        EXPECT_LE(b[1][0], sizes.plateWidth + 1e-9);
        EXPECT_LE(b[1][1], sizes.plateDepth + 1e-9);
        if (i % 2 == 0) {
            const double hole = u + 2 * c, side = hole + 2 * u / 3;
            EXPECT_NEAR(b[1][0] - b[0][0], side, 1e-9);
            EXPECT_NEAR(volume(s), (side * side - hole * hole) * u / 2, 1e-6);
            // The cube of the same clearance goes through with twice the clearance each side.
            const auto cube = boxOf(solids[i + 1]);
            EXPECT_NEAR(hole - (cube[1][0] - cube[0][0]), 4 * c, 1e-9);
        } else {
            EXPECT_NEAR(volume(s), std::pow(u - 2 * c, 3), 1e-6);
        }
        for (std::size_t j = i + 1; j < solids.size(); ++j) {
            const auto o = boxOf(solids[j]);
            const bool apart = b[1][0] + u <= o[0][0] + 1e-9 || o[1][0] + u <= b[0][0] + 1e-9 ||
                               b[1][1] + u <= o[0][1] + 1e-9 || o[1][1] + u <= b[0][1] + 1e-9;
            EXPECT_TRUE(apart) << labels[j];
        }
    }
    struct Case {
        PrintSizes sizes;
        bool fine;
    };
    for (const Case& c : std::vector<Case>{{{15, 0.1}, true},
                                           {{15, 0}, false},
                                           {{15, 2.4}, true},
                                           {{15, 2.5}, false},  // 3.75 mm is a quarter of the unit
                                           {{15, 0.1, 0, 10}, false}})
        EXPECT_EQ(fitTestProblem(c.sizes).empty(), c.fine) << c.sizes.gap;
}

// admesh reads the box and the fit test as STL, mends nothing and finds their volume.
TEST(PrintAccessories, AdmeshReadsTheBoxAndTheFitTestClean) {
    ScratchFolder folder;
    const PrintSizes sizes{15, 0.1};
    std::vector<PrintSolid> solids = fitTestSolids(sizes);
    solids.push_back(cubeBox(sizes, 2));
    layOnPlates(solids, sizes);
    double total = 0;
    for (const PrintSolid& s : solids) total += volume(s);
    const auto path = folder.path() / "extras.stl";
    std::ofstream(path, std::ios::binary) << stlFile(solids, "extras");
    const std::string report = run("admesh --exact --normal-directions --normal-values '" + path.string() + "'");
    for (const char* clean : {"Degenerate facets     :     0", "Edges fixed           :     0",
                              "Facets removed        :     0", "Facets added          :     0",
                              "Facets reversed       :     0", "Backwards edges       :     0",
                              "Normals fixed         :     0", "Number of parts       :     7"})
        EXPECT_NE(report.find(clean), std::string::npos) << clean << "\n" << report;
    const std::size_t at = report.find("Volume   :");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_NEAR(std::stod(report.substr(at + 10)), total, 0.001 * total);
}

}  // namespace
}  // namespace kaldo::test
