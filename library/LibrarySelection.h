#pragma once
#include <string>

namespace kaldo {
class Keyboard;
class OpenFiles;
class TextOutput;
// Lists the libraries, asks for a name and opens name + ".HTM" as the library file,
// closing every open file first; sets `libraryName` (the name without ".HTM"). Asks again while
// the file cannot be opened; "Q" ends the program (ProgramEnd). Called at start-up, by F10 and by
// F6 before the batch.
void selectLibrary(TextOutput& text, Keyboard& keys, OpenFiles& files, std::string& libraryName);
}  // namespace kaldo
