#pragma once
namespace kaldo {
struct Program;
// F9: appends the current figure as one block to a library file. Reads the figure grid, its
// counts and number (the number may be retyped and is then kept, upper case); asks for the target
// library and writes it through the save file. Closes every open file, the library included,
// whether the save was written, refused or failed; a failure is shown in colour 12.
void saveFigure(Program& program);
}  // namespace kaldo
