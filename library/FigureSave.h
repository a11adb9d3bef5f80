#pragma once
namespace kaldo {
struct Program;
// F9: appends the current figure as one block to a library file.
void saveFigure(Program& program);
}  // namespace kaldo
