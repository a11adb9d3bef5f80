#pragma once
// The backtracking search: one level per piece in the order 1, 7, 3, 4, 5, 6, 2, placements tried
// in list order, with the colour check on piece 1 and the region check; stops at the first
// solution.
#include <cstdint>

namespace kaldo {

struct Figure;
struct SolverTables;
struct SolveOptions;
class SolveObserver;

// Reads the placement table and the search preparation's tables (after prepareSearch); writes
// the search's bit masks, the placement indices, the solution record and the accepted count.
// Tells the observer its progress and its end. True when a solution was found.
bool search(const Figure& figure, SolverTables& tables, SolveObserver& observer, const SolveOptions& options);

// Builds the search's bit masks from the placement table and the neighbour table (run by the
// search itself; exposed for tests of the region check).
void buildSearchTables(const Figure& figure, SolverTables& tables, const SolveOptions& options);

// The region check on the free cubes left by a candidate, as a set of the cells' bits
// (SolverTables::cellBits; virtual cells excluded): false when a region of face-connected free
// cubes other than the last one (in the order of their lowest cell numbers) holds a number of
// cubes that is not a multiple of 4. The free cubes must total a multiple of 4, as they always do
// during the search.
bool freeRegionsFillable(const SolverTables& tables, std::uint64_t freeCubes);

}  // namespace kaldo
