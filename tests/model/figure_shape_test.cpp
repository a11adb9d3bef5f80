// Canonical shapes: a figure turned, mirrored and moved every way has one form; a cube moved
// gives another; a chiral figure and its mirror image are twins by reflection only.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/FigureShape.h"

namespace kaldo {
namespace {

using Cells = std::vector<ShapeCell>;

// The 48 matrices of signed axis permutations, with their determinants worked out as a matrix's.
struct Matrix {
    // Row a holds the factors that give new axis a from the old level, row and column.
    int m[3][3];
    // Expands along the first row, in whole numbers, so a signed permutation gives exactly 1 for a
    // turn or -1 for a reflection and can be compared with ==.
    int determinant() const {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
};

// The axis order must start sorted: next_permutation stops once it is back at the sorted order, so
// a later start would skip some of the 6 orders. Each order takes 8 sign patterns, 6 * 8 = 48.
std::vector<Matrix> allMatrices() {
    std::vector<Matrix> out;
    std::array<int, 3> p = {0, 1, 2};
    do {
        for (int s = 0; s < 8; ++s) {
            Matrix x{};
            // Bit a of s negates row a: s = 5 (binary 101) negates rows 0 and 2. The other two
            // entries of the row stay 0 from the braces above.
            for (int a = 0; a < 3; ++a) x.m[a][p[static_cast<std::size_t>(a)]] = (s >> a & 1) ? -1 : 1;
            out.push_back(x);
        }
    } while (std::next_permutation(p.begin(), p.end()));
    return out;
}

// The cells carried by the matrix, then moved so that the figure starts at (shift, shift, shift).
Cells apply(const Matrix& x, const Cells& cells, int shift) {
    std::vector<std::array<int, 3>> moved;
    // Starts above any coordinate the figures here can reach, so the first cell replaces it on
    // every axis.
    int low[3] = {1000, 1000, 1000};
    for (const ShapeCell& c : cells) {
        const int v[3] = {c.level, c.row, c.column};
        std::array<int, 3> w{};
        // A negated axis gives negative numbers, 1..3 becoming -3..-1, so the cells stay int until
        // low is subtracted; with shift 1 they are 1..3 again.
        for (int a = 0; a < 3; ++a) w[static_cast<std::size_t>(a)] = x.m[a][0] * v[0] + x.m[a][1] * v[1] + x.m[a][2] * v[2];
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], w[static_cast<std::size_t>(a)]);
        moved.push_back(w);
    }
    Cells out;
    // In reverse order too: the form must not depend on the order of the cells.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        out.push_back({static_cast<std::uint8_t>((*it)[0] - low[0] + shift), static_cast<std::uint8_t>((*it)[1] - low[1] + shift),
                       static_cast<std::uint8_t>((*it)[2] - low[2] + shift)});
    return out;
}

// Shape and scratch are new for each call, so no result can depend on the figure before it.
CanonicalShape formOf(const Cells& cells) {
    CanonicalShape shape;
    ShapeScratch scratch;
    canonicalShape(cells, shape, scratch);
    return shape;
}

// Keeps the order of the list, which the grid test compares; coordinates must fit in 8 bits.
Cells cells(std::initializer_list<std::array<int, 3>> list) {
    Cells out;
    for (const auto& c : list)
        out.push_back({static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])});
    return out;
}

struct TestFigure {
    const char* name;
    Cells cubes;
    // Set by hand for each figure; it decides which transform the test expects for the reflected
    // copies.
    bool ownMirrorImage;  // some reflection carries it onto itself
};

const TestFigure kFigures[] = {
    {"the three-cube piece", cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 1}}), true},
    {"piece 5 (left screw)", cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 1, 1}}), false},
    {"piece 7 (corner)", cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {2, 1, 1}}), true},
    {"a chiral pile of 8", cells({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 2, 1}, {2, 2, 1}, {2, 3, 1}, {3, 3, 1}, {3, 3, 2}}), false},
    {"the 3x3x3 cube minus a corner", [] {
         // Only (1, 1, 1) has the sum 3, so 26 cubes stay. Swapping row and column leaves that
         // corner in place, hence the true below.
         Cells c;
         for (int l = 1; l <= 3; ++l)
             for (int r = 1; r <= 3; ++r)
                 for (int k = 1; k <= 3; ++k)
                     if (l + r + k != 3) c.push_back({static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(k)});
         return c;
     }(), true},
};

TEST(FigureShape, EveryTurnMirrorAndPlaceOfAFigureHasOneForm) {
    const std::vector<Matrix> matrices = allMatrices();
    ASSERT_EQ(matrices.size(), 48u);
    for (const TestFigure& f : kFigures) {
        const CanonicalShape original = formOf(f.cubes);
        EXPECT_EQ(original.byReflection && original.byRotation, f.ownMirrorImage) << f.name;
        for (std::size_t k = 0; k < matrices.size(); ++k) {
            for (int shift : {1, 5}) {
                const CanonicalShape turned = formOf(apply(matrices[k], f.cubes, shift));
                EXPECT_TRUE(turned.sameShape(original)) << f.name << ", symmetry " << k;
                const bool rotation = matrices[k].determinant() == 1;
                // When a reflection carries the figure onto itself, a mirrored copy can also be
                // reached by a turn, and the turn is the answer expected. Swapping row and column
                // of the three-cube piece has determinant -1 yet gives the same cells.
                const TwinTransform expected = rotation || f.ownMirrorImage ? TwinTransform::Rotation : TwinTransform::Reflection;
                EXPECT_EQ(twinTransform(original, turned), expected) << f.name << ", symmetry " << k;
                // The way back is of the same kind, since the inverse of a turn is a turn and that
                // of a reflection a reflection.
                EXPECT_EQ(twinTransform(turned, original), expected) << f.name << ", symmetry " << k;
            }
        }
    }
}

TEST(FigureShape, NearMissesAreNotTwins) {
    struct Case {
        const char* name;
        Cells a, b;
    };
    // Three of the pairs have equally many cubes, so counting cubes cannot tell them apart.
    const Case cases[] = {
        {"one cube moved", cells({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 2, 1}}), cells({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 2, 2}})},
        {"the same box, other cubes", cells({{1, 1, 1}, {1, 2, 2}}), cells({{1, 1, 1}, {1, 2, 1}, {1, 2, 2}})},
        {"a row and an L", cells({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}), cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 1}})},
        {"one cube more", cells({{1, 1, 1}, {1, 1, 2}}), cells({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}})},
        {"a cube of the corner moved out", cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {2, 1, 1}}),
         cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2}})},
    };
    for (const Case& c : cases) {
        const CanonicalShape a = formOf(c.a), b = formOf(c.b);
        EXPECT_FALSE(a.sameShape(b)) << c.name;
        // Stricter than the line before: different shapes may in general share a hash, so a
        // changed hash function can fail here while sameShape is still right.
        EXPECT_NE(a.hash, b.hash) << c.name;
    }
}

// Pieces 5 and 6 are each other's mirror image: twins, by reflection and never by rotation.
TEST(FigureShape, AChiralFigureAndItsMirrorImageAreTwinsByReflection) {
    const Cells left = cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 1, 1}});
    // The left figure with column c replaced by 3 - c: (1, 2, 2) becomes (1, 2, 1) and (2, 1, 1)
    // becomes (2, 1, 2).
    const Cells right = cells({{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {2, 1, 2}});
    const CanonicalShape a = formOf(left), b = formOf(right);
    ASSERT_TRUE(a.sameShape(b));
    EXPECT_EQ(twinTransform(a, b), TwinTransform::Reflection);
    // Leaving a figure as it is counts as a rotation, even for a chiral one.
    EXPECT_EQ(twinTransform(a, a), TwinTransform::Rotation);
    EXPECT_STREQ(twinTransformWord(TwinTransform::Rotation), "rotation");
    EXPECT_STREQ(twinTransformWord(TwinTransform::Reflection), "reflection");
}

TEST(FigureShape, TheCellsOfAGrid) {
    Grid g;
    // Set out of order and with different piece numbers: the cells must come back by level first,
    // and without the numbers.
    g.cells[2][3][4] = 1;
    g.cells[1][16][16] = 7;
    g.cells[0][1][1] = 1;  // the border is not the figure's
    EXPECT_EQ(shapeCells(g), cells({{1, 16, 16}, {2, 3, 4}}));
}

}  // namespace
}  // namespace kaldo
