#pragma once
// The mirror-symmetry cut: a figure that is its own mirror image across the middle of its columns
// (X) or of its rows (Y) keeps only the placements of piece 1 that lie mostly in the low half.
namespace kaldo {

struct Program;

// Tests X, then Y; cuts piece 1's list for each mirror that holds; writes rows 13 and 14.
void reduceBySymmetry(Program& program);

}  // namespace kaldo
