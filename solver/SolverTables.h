#pragma once
// The solver's fixed tables, owned by the program and reused from solve to solve.
#include <cstdint>

#include "library/SharedState.h"

namespace kaldo {

struct SolverTables {
    Grid cellNumbers;  // the cell-number grid
};

}  // namespace kaldo
