#pragma once
// The result of a search on the screen (the solution's cells, or the failure line), the solved
// flag, and the write-back of the solution into the figure grid (declared in SolveDriver.h).
namespace kaldo {

struct Program;

// "SOLUTION EXISTS!" and one line per piece on rows 3 to 11; sets the solved flag to 1.
void successReport(Program& program);
// "SORRY, NO SOLUTION EXISTS" on row 11 in light red; sets the solved flag to 0.
void failureReport(Program& program);

}  // namespace kaldo
