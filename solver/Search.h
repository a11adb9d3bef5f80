#pragma once
// The backtracking search: one level per piece in the order 1, 7, 3, 4, 5, 6, 2, placements tried
// in list order, with the colour check on piece 1 and the region check; stops at the first
// solution and runs the success or the failure report.
#include <cstdint>

namespace kaldo {

struct Program;
struct SolverTables;

void search(Program& program);

// The region check on the free cubes left by a candidate (cell e is bit e - 1, virtual cells
// excluded): false when a region of face-connected free cubes other than the last one (in the
// order of their lowest cell numbers) holds a number of cubes that is not a multiple of 4.
bool freeRegionsFillable(const SolverTables& tables, std::uint32_t freeCubes);

}  // namespace kaldo
