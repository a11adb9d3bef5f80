#include "platform/Font8x16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 16;

bool lit(int code, int x, int y) {
    return (kaldo::kFont8x16[code][y] & (0x80 >> x)) != 0;
}

bool blank(int code) {
    return std::all_of(kaldo::kFont8x16[code], kaldo::kFont8x16[code] + kHeight,
                       [](unsigned char row) { return row == 0; });
}

// Rows in which the glyph has a pixel in the given column.
std::vector<int> rowsLitAt(int code, int x) {
    std::vector<int> rows;
    for (int y = 0; y < kHeight; ++y) {
        if (lit(code, x, y)) rows.push_back(y);
    }
    return rows;
}

// Columns in which the glyph has a pixel in the given row.
std::vector<int> columnsLitAt(int code, int y) {
    std::vector<int> columns;
    for (int x = 0; x < kWidth; ++x) {
        if (lit(code, x, y)) columns.push_back(x);
    }
    return columns;
}

constexpr int kHorizontal = 196;  // ─
constexpr int kDownRight = 218;   // ┌
constexpr int kDownLeft = 191;    // ┐

TEST(Font8x16, MenuBoxTopPiecesJoinUp) {
    // The horizontal stroke crosses the whole cell, and the corners meet it
    // in the same rows at the edge they share with it.
    const std::vector<int> strokeRows = rowsLitAt(kHorizontal, 0);
    ASSERT_FALSE(strokeRows.empty());
    EXPECT_EQ(rowsLitAt(kHorizontal, kWidth - 1), strokeRows);
    for (int y : strokeRows) {
        EXPECT_EQ(columnsLitAt(kHorizontal, y).size(), static_cast<size_t>(kWidth)) << "row " << y;
    }
    EXPECT_EQ(rowsLitAt(kDownRight, kWidth - 1), strokeRows);
    EXPECT_EQ(rowsLitAt(kDownLeft, 0), strokeRows);
    EXPECT_TRUE(rowsLitAt(kDownRight, 0).empty());
    EXPECT_TRUE(rowsLitAt(kDownLeft, kWidth - 1).empty());

    // Both corners drop the same vertical stroke to the bottom edge, unbroken
    // from the horizontal stroke down, and nothing reaches the top edge.
    const std::vector<int> stemColumns = columnsLitAt(kDownRight, kHeight - 1);
    ASSERT_FALSE(stemColumns.empty());
    EXPECT_EQ(columnsLitAt(kDownLeft, kHeight - 1), stemColumns);
    for (int code : {kDownRight, kDownLeft}) {
        EXPECT_TRUE(columnsLitAt(code, 0).empty()) << "code " << code;
        for (int x : stemColumns) {
            for (int y = strokeRows.front(); y < kHeight; ++y) {
                EXPECT_TRUE(lit(code, x, y)) << "code " << code << " x " << x << " y " << y;
            }
        }
    }
}

TEST(Font8x16, DoubleLinesAndTrianglesHaveTheirOwnGlyphs) {
    // Pairs that a console font may fold onto one glyph.
    const int pairs[][2] = {{205, 196}, {186, 179}, {201, 218}, {206, 197}, {30, 24}, {31, 25}};
    for (const auto& pair : pairs) {
        EXPECT_NE(std::memcmp(kaldo::kFont8x16[pair[0]], kaldo::kFont8x16[pair[1]], kHeight), 0)
            << pair[0] << " and " << pair[1];
    }
}

TEST(Font8x16, BlockCharacters) {
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(kaldo::kFont8x16[219][y], 0xFF) << "full block row " << y;
        EXPECT_EQ(kaldo::kFont8x16[220][y], y < kHeight / 2 ? 0x00 : 0xFF) << "lower half row " << y;
    }
}

TEST(Font8x16, SmallSquareIsCentredAndFilled) {
    constexpr int kSquare = 254;  // ■
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!lit(kSquare, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, 0) << "the square is empty";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, kWidth - 1);
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, kHeight - 1);
    EXPECT_GE(right - left + 1, 4);
    EXPECT_GE(bottom - top + 1, 4);
    EXPECT_LE(std::abs(left - (kWidth - 1 - right)), 1);
    EXPECT_LE(std::abs(top - (kHeight - 1 - bottom)), 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            EXPECT_TRUE(lit(kSquare, x, y)) << "hole at x " << x << " y " << y;
        }
    }
}

TEST(Font8x16, BlankAndPrintableGlyphs) {
    EXPECT_TRUE(blank(0));
    EXPECT_TRUE(blank(' '));
    EXPECT_FALSE(blank('A'));
    for (int code = 33; code <= 126; ++code) {
        EXPECT_FALSE(blank(code)) << "character " << static_cast<char>(code);
    }
}

}  // namespace
