#pragma once
namespace kaldo {
struct Program;
// F6: solves every figure of a library into library name + ".HTB".
void batchSolve(Program& program);
}  // namespace kaldo
