#pragma once
#include <string>

namespace kaldo {
class Keyboard;
class OpenFiles;
class OpenLibrary;
class TextOutput;
// Lists the libraries, asks for a name (without ".HTM") and opens that library at its start,
// closing every open file first. Asks again while it cannot be opened; "Q" ends the program
// (ProgramEnd). Called at start-up, by F10 and by F6 before the batch.
void selectLibrary(TextOutput& text, Keyboard& keys, OpenFiles& files, OpenLibrary& library);
}  // namespace kaldo
