#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "screen/FigureView.h"

namespace kaldo {
namespace {

// The cube sprite as a picture, top row (dy 16) first: o outline, T top, L left, R right, . not drawn.
constexpr std::array<const char*, 17> kPicture{
    ".......o.......", ".....ooToo.....", "...ooTTTTToo...", ".ooTTTTTTTTToo.", "oTTTTTTTTTTTTTo",
    "oooTTTTTTTTTooo", "oLLooTTTTTooRRo", "oLLLLooTooRRRRo", "oLLLLLLoRRRRRRo", "oLLLLLLoRRRRRRo",
    "oLLLLLLoRRRRRRo", "oLLLLLLoRRRRRRo", "oLLLLLLoRRRRRRo", ".ooLLLLoRRRRoo.", "...ooLLoRRoo...",
    ".....ooooo.....", ".......o.......",
};

struct Faces {
    int top, left, right;
};

constexpr Faces kFigureCube{14, 12, 4};

// Pixel at logical (x, y): column 519 + x, row 180 - y.
int pixel(test::TestProgram& t, int x, int y) { return t.console.picture.frame().get(519 + x, 180 - y); }

int spriteColour(char role, Faces f, int background) {
    switch (role) {
        case 'o': return 0;
        case 'T': return f.top;
        case 'L': return f.left;
        case 'R': return f.right;
        default: return background;
    }
}

// Checks the whole 15 x 17 sprite with its base point at (x, y); undrawn pixels must show the
// background, or are not checked when it is -1.
void expectSprite(test::TestProgram& t, int x, int y, Faces f, int background = 15) {
    for (int dy = 0; dy <= 16; ++dy)
        for (int dx = 0; dx <= 14; ++dx) {
            const char role = kPicture[static_cast<std::size_t>(16 - dy)][dx];
            if (role == '.' && background < 0) continue;
            ASSERT_EQ(pixel(t, x + dx, y + dy), spriteColour(role, f, background))
                << "sprite at (" << x << ", " << y << "), dx " << dx << " dy " << dy << " role " << role;
        }
}

// Number of pixels of `colour` in the view rectangle.
int countInView(test::TestProgram& t, int colour) {
    int n = 0;
    for (int y = kViewBottom; y <= kViewTop; ++y)
        for (int x = kViewLeft; x <= kViewRight; ++x) n += pixel(t, x, y) == colour;
    return n;
}

// Every pixel of the view rectangle outside the given logical box is white.
void expectWhiteOutside(test::TestProgram& t, int x0, int x1, int y0, int y1) {
    for (int y = kViewBottom; y <= kViewTop; ++y)
        for (int x = kViewLeft; x <= kViewRight; ++x)
            if (x < x0 || x > x1 || y < y0 || y > y1) {
                ASSERT_EQ(pixel(t, x, y), 15) << x << ", " << y;
            }
}

std::vector<std::uint8_t> screen(test::TestProgram& t) {
    const std::uint8_t* p = t.console.picture.frame().data();
    return {p, p + kScreenWidth * kScreenHeight};
}

TEST(FigureView, EmptyGridIsAWhiteRectangleWithABorderOnThreeSides) {
    test::TestProgram t;
    t.console.picture.frame().clear(5);  // anything the view must not touch
    onProgram::drawFigure(t.program);
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            int expected = 5;
            if (column >= 414 && row >= 43 && row <= 300) expected = 15;
            if ((row == 42 || row == 301) && column >= 413) expected = 14;
            if (column == 413 && row >= 42 && row <= 301) expected = 14;
            ASSERT_EQ(t.console.picture.frame().get(column, row), expected) << "column " << column << " row " << row;
        }
    }
    // The right side of the border lies on column 640: clipped, not wrapped onto the next row.
    EXPECT_EQ(t.console.picture.frame().get(0, 43), 5);
    EXPECT_EQ(t.console.picture.frame().get(0, 302), 5);
}

TEST(FigureView, ClearViewRectangleWhitensOnlyTheRectangle) {
    test::TestProgram t;
    t.console.picture.frame().clear(5);
    clearViewRectangle(t.console.text, t.console.picture);
    EXPECT_EQ(countInView(t, 15), 226 * 258);
    EXPECT_EQ(t.console.picture.frame().get(413, 100), 5);
    EXPECT_EQ(t.console.picture.frame().get(500, 42), 5);
    EXPECT_EQ(t.console.picture.frame().get(500, 301), 5);
}

TEST(FigureView, OneCubeInEachColour) {
    struct Case {
        int value;
        int singleColour;
        Faces faces;
    };
    const Case cases[] = {
        {9, 0, {14, 12, 4}}, {1, 0, {13, 13, 5}}, {2, 0, {12, 12, 4}}, {3, 0, {14, 14, 6}},
        {4, 0, {9, 9, 1}},   {5, 0, {10, 10, 2}}, {6, 0, {7, 7, 8}},   {7, 0, {11, 11, 3}},
        {9, 1, {14, 12, 4}}, {5, 1, {14, 12, 4}}, {8, 1, {14, 12, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " single " + std::to_string(c.singleColour));
        test::TestProgram t;
        t.program.figure.grid.at(1, 1, 1) = static_cast<std::int16_t>(c.value);
        t.program.figure.singleColour = static_cast<std::int16_t>(c.singleColour);
        onProgram::drawFigure(t.program);
        expectSprite(t, 0, 0, c.faces);
        expectWhiteOutside(t, 0, 14, 0, 16);
        EXPECT_EQ(t.program.faceColours.top, c.faces.top);
        EXPECT_EQ(t.program.faceColours.left, c.faces.left);
        EXPECT_EQ(t.program.faceColours.right, c.faces.right);
    }
}

TEST(FigureView, OneCubeAtTheOriginHasItsTipsAtColumn526) {
    test::TestProgram t;
    t.program.figure.grid.at(1, 1, 1) = 9;
    onProgram::drawFigure(t.program);
    const Framebuffer& f = t.console.picture.frame();
    EXPECT_EQ(f.get(526, 163), 15);
    EXPECT_EQ(f.get(526, 164), 0);  // top tip
    EXPECT_EQ(f.get(526, 165), 14);
    EXPECT_EQ(f.get(526, 179), 0);
    EXPECT_EQ(f.get(526, 180), 0);  // bottom tip
    EXPECT_EQ(f.get(526, 181), 15);
}

TEST(FigureView, CornerCellsReachTheEdgesOfTheRectangle) {
    struct Case {
        int l, r, c;
        int x, y;  // base point
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0},         {16, 1, 1, 0, 120},     {1, 16, 16, 0, -120}, {1, 16, 1, -105, -60},
        {1, 1, 16, 105, -60},    {16, 16, 1, -105, 60},  {16, 1, 16, 105, 60}, {16, 16, 16, 0, 0},
        {3, 5, 11, 42, -40},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.l) + "," + std::to_string(k.r) + "," + std::to_string(k.c));
        test::TestProgram t;
        t.program.figure.grid.at(k.l, k.r, k.c) = 9;
        onProgram::drawFigure(t.program);
        expectSprite(t, k.x, k.y, kFigureCube);
        expectWhiteOutside(t, k.x, k.x + 14, k.y, k.y + 16);
    }
}

TEST(FigureView, WholeSpaceFitsAndLeavesTheSpareColumnAndRowWhite) {
    test::TestProgram t;
    test::setBox(t.program.figure, 16, 16, 16);
    for (int l = 1; l <= 16; ++l)
        for (int r = 1; r <= 16; ++r)
            for (int c = 1; c <= 16; ++c) t.program.figure.grid.at(l, r, c) = 9;
    onProgram::drawFigure(t.program);
    for (int y = kViewBottom; y <= kViewTop; ++y) EXPECT_EQ(pixel(t, 120, y), 15) << y;
    for (int x = kViewLeft; x <= kViewRight; ++x) EXPECT_EQ(pixel(t, x, 137), 15) << x;
    EXPECT_EQ(pixel(t, 7, 136), 0);     // top tip of (16, 1, 1)
    EXPECT_EQ(pixel(t, 7, -120), 0);    // bottom tip of (1, 16, 16)
    EXPECT_EQ(pixel(t, -105, -52), 0);  // left edge of (1, 16, 1)
    EXPECT_EQ(pixel(t, 119, -52), 0);   // right edge of (1, 1, 16)
    EXPECT_EQ(t.console.picture.frame().get(413, 100), 14);  // the border survives
}

TEST(FigureView, BorderCellsAreNeverDrawn) {
    test::TestProgram empty;
    onProgram::drawFigure(empty.program);
    test::TestProgram t;
    Grid& g = t.program.figure.grid;
    g.at(0, 1, 1) = 9;
    g.at(17, 1, 1) = 9;
    g.at(1, 0, 1) = 9;
    g.at(1, 17, 1) = 9;
    g.at(1, 1, 0) = 9;
    g.at(1, 1, 17) = 9;
    g.at(17, 17, 17) = 9;
    onProgram::drawFigure(t.program);
    EXPECT_EQ(screen(t), screen(empty));
}

TEST(FigureView, BlockShowsOnlyItsOuterFaces) {
    test::TestProgram t;
    test::setBox(t.program.figure, 3, 3, 3);
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) t.program.figure.grid.at(l, r, c) = 9;
    onProgram::drawFigure(t.program);
    // A sprite has 43 top, 42 left and 42 right pixels; nine of each face are visible.
    EXPECT_EQ(countInView(t, 14), 9 * 43);
    EXPECT_EQ(countInView(t, 12), 9 * 42);
    EXPECT_EQ(countInView(t, 4), 9 * 42);
    // The front bottom cube (1, 3, 3) is drawn last of its level and shows whole below the level above.
    for (int dy = 0; dy <= 8; ++dy)
        for (int dx = 0; dx <= 14; ++dx) {
            const char role = kPicture[static_cast<std::size_t>(16 - dy)][dx];
            if (role != '.') {
                EXPECT_EQ(pixel(t, dx, -16 + dy), spriteColour(role, kFigureCube, 15)) << dx << "," << dy;
            }
        }
    // The front top cube (3, 3, 3) is drawn last and shows whole.
    expectSprite(t, 0, 0, kFigureCube, -1);
}

TEST(FigureView, SingleColourMakesASolvedFigureLookUnsolved) {
    const std::vector<std::vector<std::string>> solved{
        {"112", "132", "344"}, {"152", "666", "344"}, {"557", "677", "747"}};
    const std::vector<std::vector<std::string>> unsolved{
        {"999", "999", "999"}, {"999", "999", "999"}, {"999", "999", "999"}};
    test::TestProgram a;
    test::setFigure(a.program.figure, solved);
    a.program.figure.singleColour = 1;
    onProgram::drawFigure(a.program);
    test::TestProgram b;
    test::setFigure(b.program.figure, unsolved);
    onProgram::drawFigure(b.program);
    EXPECT_EQ(screen(a), screen(b));

    a.program.figure.singleColour = 0;
    onProgram::drawFigure(a.program);
    EXPECT_NE(screen(a), screen(b));
    EXPECT_GT(countInView(a, 10), 0);   // piece 5 shows on top
    EXPECT_GT(countInView(a, 11), 0);   // and piece 7
    EXPECT_EQ(countInView(a, 13), 0);   // piece 1 lies inside, hidden
    EXPECT_EQ(countInView(a, 12), 0);   // piece 2 too: nothing light red
}

TEST(FigureView, OtherValuesKeepTheColoursOfTheCubeBefore) {
    // Nothing drawn since start-up: a cube of value 8 is black on all three faces.
    test::TestProgram t;
    t.program.figure.grid.at(1, 1, 1) = 8;
    onProgram::drawFigure(t.program);
    expectSprite(t, 0, 0, {0, 0, 0});

    // Within one drawing: the cube before it was piece 4.
    t.program.figure.grid.at(1, 1, 1) = 4;
    t.program.figure.grid.at(1, 1, 2) = 8;
    onProgram::drawFigure(t.program);
    expectSprite(t, 7, -4, {9, 9, 1}, -1);

    // From one drawing to the next: the last cube drawn was piece 5.
    t.program.figure.grid.clear();
    t.program.figure.grid.at(2, 2, 2) = 5;
    onProgram::drawFigure(t.program);
    t.program.figure.grid.clear();
    t.program.figure.grid.at(1, 1, 1) = 8;
    t.program.figure.grid.at(1, 2, 1) = -3;
    t.program.figure.grid.at(1, 3, 1) = 12;
    onProgram::drawFigure(t.program);
    expectSprite(t, -14, -8, {10, 10, 2}, -1);  // drawn last, whole
    EXPECT_EQ(pixel(t, 7, 12), 10);             // the first cube's top face
    EXPECT_EQ(pixel(t, 11, 6), 2);              // and its right face
    for (int colour : {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) EXPECT_EQ(countInView(t, colour), 0) << colour;
    EXPECT_EQ(t.program.faceColours.top, 10);
    EXPECT_EQ(t.program.faceColours.right, 2);
}

TEST(FigureView, PendingTextIsDrawnOverAndTextElsewhereIsKept) {
    test::TestProgram t;
    t.console.text.setColour(2);
    t.console.text.locate(10, 60);  // inside the view rectangle
    t.console.text.print("\xDB\xDB");
    t.console.text.locate(1, 53);
    t.console.text.print("\xDB");
    onProgram::drawFigure(t.program);
    EXPECT_EQ(t.console.picture.frame().get(475, 150), 15);
    t.console.text.layer().render();
    EXPECT_EQ(t.console.picture.frame().get(475, 150), 15);  // rendered before the rectangle, not after
    EXPECT_EQ(t.console.picture.frame().get(420, 5), 2);     // the glyph at row 1, column 53
}

}  // namespace
}  // namespace kaldo
