#pragma once
// Shift+F4, the figures one cube away: counts every figure made from the loaded one by moving one
// cube (on every core), lists the best of the solvable ones (fewest distinct solutions first) and
// loads the one chosen with its digit into the grid in place of the figure; the editor's undo
// (F5, Ctrl+Z) takes it back. Esc goes back with the figure unchanged.
#include <memory>
#include <string>

namespace kaldo {

struct FigureChange;
struct FigureScreen;
struct LoadedFigure;

// Returns true when a figure one cube away was loaded into `figure` (shown as a figure of
// `libraryName`); the change is kept in `outsideChange`.
bool nearFiguresKey(FigureScreen& screen, const std::string& libraryName, LoadedFigure& figure,
                    std::unique_ptr<FigureChange>& outsideChange);

}  // namespace kaldo
