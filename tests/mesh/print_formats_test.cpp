// The print files of the figures of the print table: the binary STL read back here (its size,
// count, normals and every edge met once each way by position) and checked by admesh, Debian's
// STL tool; the 3MF package read by Python's zipfile and Debian's Savitar (Cura's 3MF reader),
// one coloured object per solid with its volume; the OBJ read back here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "mesh/PrintFigures.h"
#include "mesh/PrintFormats.h"
#include "mesh/PrintMesh.h"
#include "model/Figure.h"
#include "platform/ZipArchive.h"

namespace kaldo::test {
namespace {

using Point = std::array<double, 3>;
using FloatPoint = std::array<float, 3>;

// Each triangle adds six times the signed volume of the tetrahedron it forms with the origin;
// parts outside the solid cancel as long as the surface is closed and its triangles turn outward.
// A cube of 10 mm sums to 6000, and the division at the end gives 1000.
double volumeOf(const std::vector<PrintSolid>& solids) {
    double v6 = 0;
    for (const PrintSolid& s : solids)
        for (const auto& t : s.triangles) {
            const Point &a = s.vertices[t[0]], &b = s.vertices[t[1]], &c = s.vertices[t[2]];
            v6 += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
    return v6 / 6;
}

// Takes the same road as a figure in the program: the levels fill a grid, and the solids are built
// from that grid.
std::vector<PrintSolid> solidsOf(const PrintCase& c, PrintLayout layout, const PrintSizes& sizes) {
    Figure f;
    setFigure(f, c.levels);
    return buildPrintSolids(f.grid, layout, sizes);
}

// Runs the command through the shell with its error output merged in, so a tool's complaint lands
// in the text the tests trace. The exit status is dropped and a pipe that cannot open gives an
// empty string; callers notice either only by what the text lacks.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// A number admesh reports after "LABEL :".
double reported(const std::string& report, const std::string& label) {
    // The label goes into the pattern unescaped, so it must hold no characters special to regular
    // expressions.
    std::smatch m;
    // A missing label gives -1, which no caller expects, so a tool that did not run fails the
    // checks instead of passing as 0.
    if (!std::regex_search(report, m, std::regex(label + R"(\s*:\s*(-?[0-9.e+]+))"))) return -1;
    return std::stod(m[1]);
}

// One way of building the solids; the sizes name the unit and the gap, in that order, and leave
// the plate at its defaults.
struct Layouts {
    PrintLayout layout;
    PrintSizes sizes;
};
const std::vector<Layouts> kLayouts = {{PrintLayout::WholeFigure, {15, 0}},
                                       {PrintLayout::WholeFigure, {15, 0.2}},
                                       {PrintLayout::PiecesApart, {12.5, 0.15}}};

TEST(PrintFormats, StlReadsBackClosedAndAdmeshFindsNothingToMend) {
    ScratchFolder folder;
    for (const PrintCase& c : kPrintFigures)
        for (const Layouts& l : kLayouts) {
            // Four triangles on one edge use each direction twice, which the count of one below
            // would reject.
            if (c.edgeContact && l.sizes.gap == 0) continue;  // an edge of four triangles, as expected
            SCOPED_TRACE(std::string(c.name) + " gap " + std::to_string(l.sizes.gap));
            const std::vector<PrintSolid> solids = solidsOf(c, l.layout, l.sizes);
            const std::string stl = stlFile(solids, "figure 1 of TEST.HTM");
            // A binary STL opens with 80 bytes of header and a four-byte count; both must be there
            // before the count is copied out.
            ASSERT_GE(stl.size(), 84u);
            EXPECT_NE(stl.compare(0, 5, "solid"), 0) << "a binary file must not look like a text one";
            std::uint32_t count = 0;
            std::memcpy(&count, stl.data() + 80, 4);
            std::size_t triangles = 0, vertices = 0;
            for (const PrintSolid& s : solids) triangles += s.triangles.size(), vertices += s.vertices.size();
            EXPECT_EQ(count, triangles);
            // A facet takes 50 bytes: twelve floats and two bytes of attributes. Twelve triangles
            // make 84 + 600 = 684 bytes. The loop below reads by this layout, so a wrong size has
            // to stop the test here.
            ASSERT_EQ(stl.size(), 84u + 50u * count);
            // Every edge, by the corners' positions as written, once each way.
            std::map<std::pair<FloatPoint, FloatPoint>, int> edges;
            for (std::uint32_t i = 0; i < count; ++i) {
                // Floats 0 to 2 are the normal, 3 to 11 the three corners. Copying them out avoids
                // reading floats at unaligned addresses.
                float f[12];
                std::memcpy(f, stl.data() + 84 + 50 * i, sizeof f);
                const FloatPoint p[3] = {{f[3], f[4], f[5]}, {f[6], f[7], f[8]}, {f[9], f[10], f[11]}};
                // The key is a directed edge with exact float positions, since an STL has no
                // shared vertices: a corner written even one bit differently in two facets leaves
                // an edge without its partner.
                for (int k = 0; k < 3; ++k) ++edges[{p[k], p[(k + 1) % 3]}];
                // The normal: a unit vector along one axis, the turn of the corners about it positive.
                const double ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], uz = p[1][2] - p[0][2];
                const double wx = p[2][0] - p[0][0], wy = p[2][1] - p[0][1], wz = p[2][2] - p[0][2];
                // The normal's dot product with the cross product of two sides; it is positive
                // only when the corners turn counterclockwise seen from the normal's tip.
                const double turn = f[0] * (uy * wz - uz * wy) + f[1] * (uz * wx - ux * wz) + f[2] * (ux * wy - uy * wx);
                EXPECT_GT(turn, 0);
                // Among unit vectors only those along an axis have absolute parts that sum to 1; a
                // diagonal one, 0.707 and 0.707, would give 1.41.
                EXPECT_NEAR(std::abs(f[0]) + std::abs(f[1]) + std::abs(f[2]), 1.0, 1e-6);
            }
            for (const auto& [edge, uses] : edges) {
                EXPECT_EQ(uses, 1);
                // The neighbouring facet must run along the shared edge the other way; an edge
                // with no way back is a hole or a flipped facet.
                const auto back = edges.find({edge.second, edge.first});
                EXPECT_TRUE(back != edges.end() && back->second == 1);
            }
            // admesh, checking for exactly matched edges only, mends nothing and reads the volume.
            const auto path = folder.path() / "figure.stl";
            // The unnamed stream closes at the end of this statement, so the whole file is on disk
            // before admesh opens it.
            std::ofstream(path, std::ios::binary) << stl;
            const std::string report = run("admesh --exact --normal-directions --normal-values '" + path.string() + "'");
            SCOPED_TRACE(report);
            EXPECT_EQ(reported(report, "Number of facets"), static_cast<double>(count));
            for (const char* mended : {"Degenerate facets", "Edges fixed", "Facets removed", "Facets added",
                                       "Facets reversed", "Backwards edges", "Normals fixed",
                                       "Total disconnected facets"})
                EXPECT_EQ(reported(report, mended), 0) << mended;
            // One percent, with 0.01 added: a single 15 mm cube of 3375 may be off by 33.76.
            EXPECT_NEAR(reported(report, "Volume"), volumeOf(solids), 0.01 * volumeOf(solids) + 0.01);
            // At least, not exactly: one solid can have several separate surfaces, such as the
            // wall of a hidden hole.
            EXPECT_GE(reported(report, "Number of parts"), static_cast<double>(solids.size()));
        }
}

TEST(PrintFormats, ThreeMfOpensInSavitarWithOneObjectPerPieceAndItsColour) {
    ScratchFolder folder;
    std::array<std::uint32_t, 8> colours{};
    // Eight distinct colours indexed by piece, with 0 for the whole figure. The last is 0x810180,
    // so each still fits six hex digits.
    for (std::uint32_t p = 0; p < 8; ++p) colours[p] = 0x102030u * (p + 1);
    for (const PrintCase& c : kPrintFigures)
        for (const Layouts& l : kLayouts) {
            SCOPED_TRACE(std::string(c.name) + " gap " + std::to_string(l.sizes.gap));
            const std::vector<PrintSolid> solids = solidsOf(c, l.layout, l.sizes);
            const std::vector<PackagePart> parts = threeMfParts(solids, colours, "figure <1> & \"2\" of TEST.HTM");
            // Relies on the model being the last part of the package.
            const std::string& model = parts.back().bytes;
            for (const PrintSolid& s : solids) {
                char colour[16];
                // Red, green and blue in capital hex, then an opaque alpha: piece 1 with 0x204060
                // must appear as #204060FF.
                std::snprintf(colour, sizeof colour, "#%06XFF", colours[static_cast<std::size_t>(s.piece)]);
                EXPECT_NE(model.find(colour), std::string::npos) << "piece " << s.piece;
            }
            // The title holds characters that XML reserves, so they must appear escaped in the
            // model.
            EXPECT_NE(model.find("figure &lt;1&gt; &amp; &quot;2&quot; of TEST.HTM"), std::string::npos);
            std::vector<ZipMember> members;
            for (const PackagePart& p : parts) members.push_back({p.name, p.bytes});
            std::string reason;
            const std::optional<std::string> zip = zipArchive(members, reason);
            ASSERT_TRUE(zip) << reason;
            const auto path = folder.path() / "figure.3mf";
            std::ofstream(path, std::ios::binary) << *zip;
            // The script prints the unit first, then one line per object: name, tab, vertex count,
            // triangle count and six times the volume. A Python error arrives in the same text and
            // fails the comparison of lines.
            const std::string read = run("/usr/bin/python3 '" KALDO_SOURCE_DIR "/tests/mesh/check_3mf.py' '" +
                                         path.string() + "'");
            SCOPED_TRACE(read);
            std::istringstream lines(read);
            std::string line;
            std::getline(lines, line);
            EXPECT_EQ(line, "unit millimeter");
            std::size_t n = 0;
            while (std::getline(lines, line)) {
                // Stops before more objects than solids would index past the end; the count after
                // the loop catches too few.
                ASSERT_LT(n, solids.size());
                const PrintSolid& s = solids[n++];
                std::istringstream fields(line);
                std::string name;
                std::size_t vertices = 0, triangles = 0;
                double volume6 = 0;
                // Read up to the tab, because a name such as "Piece 3" contains a space.
                std::getline(fields, name, '\t');
                fields >> vertices >> triangles >> volume6;
                EXPECT_EQ(name, s.piece == 0 ? "Figure" : "Piece " + std::to_string(s.piece));
                EXPECT_EQ(vertices, s.vertices.size());
                EXPECT_EQ(triangles, s.triangles.size());
                EXPECT_NEAR(volume6 / 6, volumeOf({s}), 0.001 * volumeOf({s}));
            }
            EXPECT_EQ(n, solids.size());
        }
}

TEST(PrintFormats, ObjReadsBackAsTheSameSolids) {
    for (const PrintCase& c : kPrintFigures) {
        SCOPED_TRACE(c.name);
        const std::vector<PrintSolid> solids = solidsOf(c, PrintLayout::PiecesApart, {10, 0.25});
        std::istringstream in(objFile(solids, "figure 7"));
        std::vector<Point> points;
        std::vector<PrintSolid> read;
        std::string line;
        std::size_t firstOfSolid = 0;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string kind;
            fields >> kind;
            if (kind == "o") {
                std::string name;
                fields >> name;
                read.emplace_back();
                // The piece number follows a prefix of six characters; any other name makes stoi
                // throw and fails the test.
                read.back().piece = name == "figure" ? 0 : std::stoi(name.substr(6));
                // OBJ numbers its vertices through the whole file, so the points read before this
                // object are what its faces must subtract.
                firstOfSolid = points.size();
            } else if (kind == "v") {
                Point p{};
                fields >> p[0] >> p[1] >> p[2];
                points.push_back(p);
                // Needs an "o" line before the first vertex, as there is no solid to add to until
                // then.
                read.back().vertices.push_back(p);
            } else if (kind == "f") {
                std::array<std::uint32_t, 3> t{};
                for (auto& i : t) {
                    std::size_t number = 0;
                    fields >> number;
                    // From the file's count starting at 1 to the solid's own starting at 0: with 8
                    // points before it, vertex 9 becomes 0. A reference back into an earlier solid
                    // wraps to a huge number and fails the comparison below.
                    i = static_cast<std::uint32_t>(number - 1 - firstOfSolid);
                }
                read.back().triangles.push_back(t);
            }
        }
        ASSERT_EQ(read.size(), solids.size());
        for (std::size_t i = 0; i < solids.size(); ++i) {
            EXPECT_EQ(read[i].piece, solids[i].piece);
            // Compared without a tolerance, so the writer must print enough digits for each double
            // to come back unchanged.
            EXPECT_EQ(read[i].vertices, solids[i].vertices) << "numbers that read back exactly";
            EXPECT_EQ(read[i].triangles, solids[i].triangles);
        }
    }
}

// The facets of a binary STL whose corners, as written, enclose no area.
std::size_t degenerateFacets(const std::string& stl) {
    // Expects a complete file: the count is taken as it stands and the size is not checked here.
    std::uint32_t count = 0;
    std::memcpy(&count, stl.data() + 80, 4);
    std::size_t flat = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        float f[12];
        std::memcpy(f, stl.data() + 84 + 50 * i, sizeof f);
        const double ux = f[6] - f[3], uy = f[7] - f[4], uz = f[8] - f[5];
        const double wx = f[9] - f[3], wy = f[10] - f[4], wz = f[11] - f[5];
        const double cx = uy * wz - uz * wy, cy = uz * wx - ux * wz, cz = ux * wy - uy * wx;
        // The cross product's length is twice the facet's area. It is exactly zero when two
        // corners have rounded to the same floats or all three lie on a line.
        flat += cx == 0 && cy == 0 && cz == 0;
    }
    return flat;
}

// A gap at the step of the STL's floats at the solids' size (or more) leaves every facet an area;
// a finer one (as 0.000001 mm at a 15 mm unit, 0.0001 mm at 1,000 mm) folds some flat, which is
// why the export refuses a gap under that step.
TEST(PrintFormats, AGapUnderTheFloatStepWouldFoldFacetsFlat) {
    const PrintCase& cube = kPrintFigures.front();
    for (const PrintLayout layout : {PrintLayout::WholeFigure, PrintLayout::PiecesApart})
        for (const double unit : {1.0, 15.0, 100.0, 1000.0}) {
            SCOPED_TRACE(std::to_string(unit) + (layout == PrintLayout::WholeFigure ? " whole" : " apart"));
            // Measured without a gap first, since the gaps to try are multiples of it.
            const double step = stlCoordinateStep(solidsOf(cube, layout, {unit, 0}));
            ASSERT_GT(step, 0);
            // Floats near 45, the far side of a cube three 15 mm units wide, lie about 0.0000038
            // apart, well under the 0.00015 allowed here.
            EXPECT_LT(step, unit * 1e-5);
            for (const double gap : {step, 2 * step, 3 * step}) {
                const std::vector<PrintSolid> solids = solidsOf(cube, layout, {unit, gap});
                // The gap must not change the step, or the gaps tried would no longer be multiples
                // of the one that applies.
                EXPECT_EQ(stlCoordinateStep(solids), step);
                EXPECT_EQ(degenerateFacets(stlFile(solids, "t")), 0u) << gap;
            }
        }
    // Both gaps are finer than the floats they fall among: just above 16 these lie about 0.0000019
    // apart, just above 1024 about 0.00012, so two corners a gap apart can round to one.
    for (const auto& [unit, gap] : {std::pair{15.0, 0.000001}, std::pair{1000.0, 0.0001}}) {
        SCOPED_TRACE(std::to_string(unit) + " " + std::to_string(gap));
        // Pieces of a metre's cubes laid out over a plate of ten metres.
        const std::vector<PrintSolid> solids = solidsOf(cube, PrintLayout::PiecesApart, {unit, gap, 10000, 10000});
        EXPECT_GT(degenerateFacets(stlFile(solids, "t")), 0u);
        // Ties the folding to the rule: where facets go flat, the step reported for these solids
        // is larger than their gap.
        EXPECT_GT(stlCoordinateStep(solids), gap);
    }
}

}  // namespace
}  // namespace kaldo::test
