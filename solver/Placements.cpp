#include "solver/Placements.h"

#include <cstring>

#include "solver/SolverTables.h"

namespace kaldo {

namespace {

enum Axis { kLevel = 0, kRow = 1, kColumn = 2 };

// A window layout: the axes its two sides run along. The cube window has a single layout with
// all three axes.
struct Layout {
    int first;
    int second;
};

constexpr Layout kSquareLayouts[3] = {{kRow, kColumn}, {kLevel, kColumn}, {kLevel, kRow}};
constexpr Layout kRectangleLayouts[6] = {{kRow, kColumn},   {kColumn, kRow}, {kLevel, kColumn},
                                         {kLevel, kRow},    {kColumn, kLevel}, {kRow, kLevel}};

// Distances between neighbouring cells of the grid along each axis, in storage order.
constexpr int kStride[3] = {kGridSize * kGridSize, kGridSize, 1};

class Generator {
public:
    Generator(SolverTables& tables, const Figure& state)
        : t_(tables), cells_(&tables.cellNumbers.cells[0][0][0]) {
        counts_[kLevel] = state.levelCount;
        counts_[kRow] = state.rowCount;
        counts_[kColumn] = state.columnCount;
    }

    // Lays the windows of the shape that pieces `first` to `last` share over the figure once, and
    // generates the placements of each of those pieces from the windows that hold enough cubes.
    void shape(int first, int last) {
        windowCount_ = 0;
        minCubes_ = first == 1 ? 3 : 4;
        if (first == 1) {
            for (const Layout& layout : kSquareLayouts) planar(layout, 2);
        } else if (first <= 4) {
            for (const Layout& layout : kRectangleLayouts) planar(layout, 3);
        } else {
            int offsets[8];
            int bit = 0;
            for (int u = 0; u < 2; ++u)
                for (int v = 0; v < 2; ++v)
                    for (int w = 0; w < 2; ++w) offsets[bit++] = u * kStride[kLevel] + v * kStride[kRow] + w;
            const int extent[3] = {2, 2, 2};
            window(extent, offsets, 8);
        }
        for (int k = first; k <= last; ++k) piece(k, kPieceData[k - 1].masks, kPieceData[k - 1].count);
    }

    const PlacementCounts& found() const { return found_; }

private:
    void piece(int k, const int* masks, int maskCount) {
        k_ = k;
        count_ = 0;
        masks_ = masks;
        maskCount_ = maskCount;
        // The window bits of each mask, ascending; a piece of three cubes reads its fourth from
        // the window's empty slot.
        for (int i = 0; i < maskCount; ++i) {
            int c = 0;
            for (int b = 0; b < 8; ++b)
                if (masks[i] & (1 << b)) maskBits_[i][c++] = static_cast<std::uint8_t>(b);
            while (c < 4) maskBits_[i][c++] = kEmptySlot;
        }
        for (int i = 0; i < windowCount_; ++i) store(windows_[i].cells, windows_[i].occupancy);
        if (count_ > t_.placementHighWater[k]) t_.placementHighWater[k] = static_cast<std::int16_t>(count_);
        found_.perPiece[k] = static_cast<std::int16_t>(count_);
    }

    // The 2 x 2 square or the 2 x 3 rectangle: first side 2 cells, second side `length` cells.
    void planar(const Layout& layout, int length) {
        int extent[3] = {1, 1, 1};
        extent[layout.first] = 2;
        extent[layout.second] = length;
        int offsets[6];
        int bit = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < length; ++j) offsets[bit++] = i * kStride[layout.first] + j * kStride[layout.second];
        window(extent, offsets, 2 * length);
    }

    // Lays the window over every position inside the figure's box, level outermost.
    void window(const int (&extent)[3], const int* offsets, int bits) {
        const int lastLevel = counts_[kLevel] - extent[kLevel] + 1;
        const int lastRow = counts_[kRow] - extent[kRow] + 1;
        const int lastColumn = counts_[kColumn] - extent[kColumn] + 1;
        for (int p = 1; p <= lastLevel; ++p)
            for (int q = 1; q <= lastRow; ++q)
                for (int r = 1; r <= lastColumn; ++r) {
                    const std::int16_t* origin = cells_ + p * kStride[kLevel] + q * kStride[kRow] + r;
                    std::int16_t cells[kEmptySlot + 1] = {};
                    int occupancy = 0;
                    int cubes = 0;
                    for (int b = 0; b < bits; ++b) {
                        cells[b] = origin[offsets[b]];
                        const bool cube = cells[b] != 0;
                        occupancy |= static_cast<int>(cube) << b;
                        cubes += static_cast<int>(cube);
                    }
                    // Fewer cubes than a piece has: no mask can fit.
                    if (cubes < minCubes_) continue;
                    if (windowCount_ >= kMaxWindows) continue;  // cannot happen: see kMaxWindows
                    Window& kept = windows_[windowCount_++];
                    kept.occupancy = occupancy;
                    std::memcpy(kept.cells, cells, sizeof cells);
                }
    }

    // The window's cells in ascending bit order: records every mask that the cubes cover.
    void store(const std::int16_t* cells, int occupancy) {
        for (int i = 0; i < maskCount_; ++i) {
            const int m = masks_[i];
            if ((m & occupancy) != m) continue;
            if (count_ >= kMaxOwnPlacements) return;  // cannot happen: see kMaxPiecePlacements
            ++count_;
            std::int16_t* entry = t_.placements[k_][count_];
            const std::uint8_t* bits = maskBits_[i];
            entry[1] = cells[bits[0]];
            entry[2] = cells[bits[1]];
            entry[3] = cells[bits[2]];
            entry[4] = cells[bits[3]];
        }
    }

    // A window position holding cubes, with its cells in ascending bit order. A cube lies in at
    // most 6 positions of a layout's window (4 of the square's, 8 of the cube's), so a figure of at
    // most 27 cubes has at most 27 x 6 x 6 windows of the rectangle that hold a cube.
    static constexpr std::uint8_t kEmptySlot = 8;  // a window slot that never holds a cube
    struct Window {
        int occupancy;
        std::int16_t cells[kEmptySlot + 1];
    };
    static constexpr int kMaxWindows = kCellCount * 6 * 6;

    SolverTables& t_;
    Window windows_[kMaxWindows];
    int windowCount_ = 0;
    int minCubes_ = 0;
    const std::int16_t* cells_;  // the cell-number grid in storage order
    int counts_[3];
    int k_ = 0;
    int count_ = 0;
    PlacementCounts found_;
    const int* masks_ = nullptr;
    int maskCount_ = 0;
    std::uint8_t maskBits_[12][4] = {};
};

}  // namespace

PlacementCounts generatePlacements(const Figure& figure, SolverTables& t) {
    // Clear the table: entries above a piece's high-water mark are already 0.
    for (int k = 1; k <= kPieceCount; ++k) {
        std::memset(t.placements[k], 0, sizeof(t.placements[k][0]) * (t.placementHighWater[k] + 1u));
        t.placementHighWater[k] = 0;
    }
    Generator generator(t, figure);
    // Piece 1 has the square window, pieces 2 to 4 the rectangle, pieces 5 to 7 the cube.
    generator.shape(1, 1);
    generator.shape(2, 4);
    generator.shape(5, 7);
    return generator.found();
}

}  // namespace kaldo
