#pragma once
namespace kaldo {
struct Program;
// F5: manual figure entry, level by level.
void editFigure(Program& program);
}  // namespace kaldo
