#pragma once
// The backtracking search: one level per piece in the order 1, 7, 3, 4, 5, 6, 2, placements tried
// in list order, with the colour check on piece 1 and the region check; stops at the first
// solution and runs the success or the failure report.
#include <cstdint>

namespace kaldo {

struct Program;
struct SolverTables;

void search(Program& program);

// Builds the search's bit masks from the placement table and the neighbour table (run by the
// search itself; exposed for tests of the region check).
void buildSearchTables(Program& program);

// The region check on the free cubes left by a candidate, as a set of the cells' bits
// (SolverTables::cellBits; virtual cells excluded): false when a region of face-connected free
// cubes other than the last one (in the order of their lowest cell numbers) holds a number of
// cubes that is not a multiple of 4. The free cubes must total a multiple of 4, as they always do
// during the search.
bool freeRegionsFillable(const SolverTables& tables, std::uint64_t freeCubes);

}  // namespace kaldo
