/*
 * Reduces a figure to a form that its moved, turned and mirrored copies share, so that twins are
 * found by comparing forms. canonicalShape tries the symmetries that fit the sorted box and keeps
 * the smallest bit image, two flags and a hash. ShapeGroups::add runs it into last_, looks the
 * hash up and keeps one form per shape; twinTransform needs only the flags.
 */
#include "model/FigureShape.h"

#include <algorithm>
#include <array>

#include "model/CubeSymmetries.h"

namespace kaldo {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

}  // namespace

// The cube's value is dropped, so digits and piece numbers do not affect the shape.
std::vector<ShapeCell> shapeCells(const Grid& figure) {
    std::vector<ShapeCell> cells;
    forEachCube(figure, [&cells](int l, int r, int c, int) {
        cells.push_back({static_cast<std::uint8_t>(l), static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c)});
    });
    return cells;
}

void canonicalShape(std::span<const ShapeCell> cells, CanonicalShape& shape, ShapeScratch& scratch) {
    std::vector<std::uint64_t>& image = scratch.bits;
    std::vector<std::uint16_t>& terms = scratch.terms;
    shape.bits.clear();
    shape.byRotation = shape.byReflection = false;
    int low[3] = {kGridMax, kGridMax, kGridMax}, high[3] = {1, 1, 1};
    for (const ShapeCell& cell : cells) {
        const int at[3] = {cell.level, cell.row, cell.column};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], at[a]);
            high[a] = std::max(high[a], at[a]);
        }
    }
    int side[3] = {0, 0, 0};
    if (!cells.empty())
        for (int a = 0; a < 3; ++a) side[a] = high[a] - low[a] + 1;
    int sorted[3] = {side[0], side[1], side[2]};
    std::sort(sorted, sorted + 3);
    for (int a = 0; a < 3; ++a) shape.sides[a] = static_cast<std::uint8_t>(sorted[a]);
    const std::size_t words = (static_cast<std::size_t>(sorted[0] * sorted[1] * sorted[2]) + 63) / 64;

    // Only the symmetries that put the box's sides in increasing order can give the form: for a
    // box with three different sides, 8 of the 48. Each image is a bit set of the box's cells;
    // the form is the smallest, word by word.
    // The bit index of a cell is the sum of one term per axis of the image: the figure's axis it
    // comes from, reversed or not, times the place's weight. The terms are worked out once.
    const int weight[3] = {sorted[1] * sorted[2], sorted[2], 1};
    const std::size_t n = cells.size();
    // Room for 3 places x 3 axes x 2 directions. Resizing does not clear old values: pairs whose
    // sides differ are not written, and the loop below skips the symmetries that would read them.
    terms.resize(n * 18);
    auto term = [&](int place, int axis, int reversed) { return &terms[((place * 3 + axis) * 2 + reversed) * n]; };
    for (int axis = 0; axis < 3; ++axis)
        for (std::size_t i = 0; i < n; ++i) {
            const int at[3] = {cells[i].level, cells[i].row, cells[i].column};
            const int v = at[axis] - low[axis];
            for (int place = 0; place < 3; ++place) {
                if (side[axis] != sorted[place]) continue;
                // In a 1 x 2 x 3 box the weights are 6, 3 and 1, so cell (0, 1, 2) is bit 0 + 3 +
                // 2 = 5; the largest box ends at bit 4095, which fits 16 bits.
                term(place, axis, 0)[i] = static_cast<std::uint16_t>(v * weight[place]);
                term(place, axis, 1)[i] = static_cast<std::uint16_t>((side[axis] - 1 - v) * weight[place]);
            }
        }
    bool found = false;
    for (const CubeSymmetry& t : kCubeSymmetries) {
        if (side[t.from[0]] != sorted[0] || side[t.from[1]] != sorted[1] || side[t.from[2]] != sorted[2]) continue;
        image.assign(words, 0);
        const std::uint16_t* a = term(0, t.from[0], t.sign[0] < 0);
        const std::uint16_t* b = term(1, t.from[1], t.sign[1] < 0);
        const std::uint16_t* c = term(2, t.from[2], t.sign[2] < 0);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned bit = static_cast<unsigned>(a[i]) + b[i] + c[i];
            image[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
        // An empty vector sorts before any image, so found must let the first one in. A smaller
        // image resets both flags, which belonged to the old form; an equal one only adds its
        // kind.
        if (!found || image < shape.bits) {
            shape.bits.swap(image);
            shape.byRotation = !t.mirror;
            shape.byReflection = t.mirror;
            found = true;
        } else if (image == shape.bits) {
            (t.mirror ? shape.byReflection : shape.byRotation) = true;
        }
    }
    // The sides enter the hash because bits alone are ambiguous: a row of four and a 2 x 2 square
    // both have the bits 1111.
    std::uint64_t h = mix(0, static_cast<std::uint64_t>(sorted[0]) << 16 | static_cast<std::uint64_t>(sorted[1]) << 8 |
                                 static_cast<std::uint64_t>(sorted[2]));
    for (std::uint64_t word : shape.bits) h = mix(h, word);
    shape.hash = h;
}

TwinTransform twinTransform(const CanonicalShape& a, const CanonicalShape& b) {
    // Going from a to the form and on to b joins two moves: two of one kind make a rotation, one
    // of each a reflection.
    const bool rotation = (a.byRotation && b.byRotation) || (a.byReflection && b.byReflection);
    return rotation ? TwinTransform::Rotation : TwinTransform::Reflection;
}

const char* twinTransformWord(TwinTransform transform) {
    return transform == TwinTransform::Rotation ? "rotation" : "reflection";
}

std::size_t ShapeGroups::add(std::span<const ShapeCell> cells) {
    canonicalShape(cells, last_, scratch_);
    const std::size_t number = count_++;
    const auto [from, to] = byHash_.equal_range(last_.hash);
    for (auto it = from; it != to; ++it)
        if (firsts_[it->second].sameShape(last_)) return firstNumbers_[it->second];
    // Both maps take firsts_.size() before the push, so they must be filled first. A twin has
    // returned above without an entry, though it used up a number.
    byHash_.emplace(last_.hash, firsts_.size());
    groupOf_.emplace(number, firsts_.size());
    firsts_.push_back(last_);
    firstNumbers_.push_back(number);
    return number;
}

}  // namespace kaldo
