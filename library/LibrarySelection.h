#pragma once
namespace kaldo {
struct Program;
// Lists the libraries, asks for a name and opens name + ".HTM" as the library file, closing every
// open file first; sets the library name. Asks again while the file cannot be opened; "Q" ends
// the program (ProgramEnd). Called at start-up, by F10 and by F6 before the batch.
void selectLibrary(Program& program);
}  // namespace kaldo
