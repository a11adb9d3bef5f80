// Placeholder until this operation is built.
#include "batch/BatchSolve.h"
#include "shell/Program.h"
namespace kaldo {
void batchSolve(Program&) {}
}  // namespace kaldo
