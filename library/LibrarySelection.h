#pragma once
namespace kaldo {
struct Program;
// Lists the libraries, asks for a name and opens name + ".HTM" as file 1 ("Q" ends the program).
void selectLibrary(Program& program);
}  // namespace kaldo
