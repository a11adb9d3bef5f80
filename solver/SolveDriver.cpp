// Placeholder until this operation is built.
#include "solver/SolveDriver.h"
#include "shell/Program.h"
namespace kaldo {
void numberCells(Program&) {}
void solve(Program&) {}
void writeBack(Program&) {}
}  // namespace kaldo
