#pragma once
// The shape of a figure apart from where it stands and how it is turned or mirrored: its canonical
// form, the smallest of its images under the 48 symmetries of the cube (24 rotations, 24
// reflections), moved into the corner. Two figures are twins when their canonical forms are
// equal; the form also tells whether a rotation alone carries one onto the other. Pure data and
// computation: no file, no console.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/Figure.h"

namespace kaldo {

// A cube of a figure: (level, row, column), each 1 to 16 as in the grid.
struct ShapeCell {
    std::uint8_t level = 0, row = 0, column = 0;
    friend bool operator==(const ShapeCell&, const ShapeCell&) = default;
};

// The cubes of cells 1 to 16 of the grid, in storage order.
std::vector<ShapeCell> shapeCells(const Grid& figure);

struct CanonicalShape {
    // The box of the form (its three sides, smallest first) and its cells as bits: cell (a, b, c)
    // of the box (0-based, along the sides in that order) is bit (a * side1 + b) * side2 + c.
    std::uint8_t sides[3] = {0, 0, 0};
    std::vector<std::uint64_t> bits;
    std::uint64_t hash = 0;       // of sides and bits
    bool byRotation = false;      // a rotation carries the figure onto the form
    bool byReflection = false;    // a reflection does (both: the figure is its own mirror image)

    bool sameShape(const CanonicalShape& other) const {
        return hash == other.hash && sides[0] == other.sides[0] && sides[1] == other.sides[1] &&
               sides[2] == other.sides[2] && bits == other.bits;
    }
};

// How one twin is carried onto another.
enum class TwinTransform : std::uint8_t { Rotation, Reflection };

// What canonicalShape works in, reused from call to call so that a run over many figures
// allocates nothing once it has grown.
struct ShapeScratch {
    std::vector<std::uint64_t> bits;
    std::vector<std::uint16_t> terms;
};

// The canonical form of the cubes (any number, each coordinate 1 to 16).
void canonicalShape(std::span<const ShapeCell> cells, CanonicalShape& shape, ShapeScratch& scratch);

// How figure `a` is carried onto its twin `b` (the same shape): a rotation (with a translation)
// when one does it, else a reflection.
TwinTransform twinTransform(const CanonicalShape& a, const CanonicalShape& b);

// The word of the twins table: "rotation" or "reflection".
const char* twinTransformWord(TwinTransform transform);

// Figures grouped by shape as they come, by the hash of their canonical forms (compared whole, so
// a hash shared by two shapes never makes them twins).
class ShapeGroups {
public:
    // Adds a figure as number count() (from 0); returns the number of the first figure added with
    // its shape: its own number when it is the first.
    std::size_t add(std::span<const ShapeCell> cells);
    // The canonical form of the figure added last, and that of the first figure of a shape.
    const CanonicalShape& last() const { return last_; }
    const CanonicalShape& shapeOfFirst(std::size_t first) const { return firsts_[groupOf_.at(first)]; }
    std::size_t count() const { return count_; }

private:
    std::unordered_multimap<std::uint64_t, std::size_t> byHash_;  // hash: index into firsts_
    std::vector<CanonicalShape> firsts_;
    std::vector<std::size_t> firstNumbers_;  // the figure number of each of firsts_
    std::unordered_map<std::size_t, std::size_t> groupOf_;  // figure number of a first: index into firsts_
    CanonicalShape last_;
    ShapeScratch scratch_;
    std::size_t count_ = 0;
};

}  // namespace kaldo
