#pragma once
#include <optional>
#include <string>

namespace kaldo {
class Keyboard;
class OpenFiles;
class TextOutput;
struct LoadedFigure;
class OpenLibrary;
// F9: appends `figure` as one block to a library file. Reads the figure grid and its counts;
// shows the open library as the target an empty answer picks; the figure number may be retyped and
// is then kept in `figure`, upper case. Asks for the target library and writes it through the
// save file. Closes every open file, the open library included, whether the
// save was written, refused or failed, but not when it is given up at a prompt; a failure is
// shown in colour 12. Called by the main loop and the all-solutions browser.
// Returns the name of the file the block was written to, nothing when nothing was saved.
// `behindEnd`, when given, is set when the block was appended behind the target's "/SOMAEND" line
// (reached by the figure index and previous figure, not by new figure or next figure).
// A figure made here and not saved yet is named by its save: the status line then shows its
// number in the target library.
// At the figure name, on the rows below the warning lines, two keys the prompt otherwise passes
// over: F2 (with a solution loaded: the figure solved, or `solutionShown`) saves the shape (every
// cube a 1) in place of the solution's digits, and F2 again the solution; F5 asks for the figure's
// description lines, typed one at a time ([Enter] alone ends them), written behind "; " in code
// page 437. A character typed without a code page 437 form is refused with a line that says so;
// a line holding "/SOMA" is refused too. Without them the save is the old one.
std::optional<std::string> saveFigure(TextOutput& text, Keyboard& keys, OpenFiles& files, OpenLibrary& library,
                                      LoadedFigure& figure, bool* behindEnd = nullptr, bool solutionShown = false);
}  // namespace kaldo
