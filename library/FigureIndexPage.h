#pragma once
// The figure index page (Shift+F1) and the previous figure (Shift+F7), both on the index of the
// open library.
#include <cstddef>

namespace kaldo {

class OpenLibrary;
struct FigureScreen;
struct LoadedFigure;

// Rows shown per page of the index.
inline constexpr std::size_t kIndexPageRows = 22;

// Shift+F1: lists the library's figures a page at a time; Enter loads the highlighted one as F1
// would load it by its number, Esc leaves without a change.
void figureIndexPage(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure);
// Shift+F7: loads the figure before the one the library stands behind, as F7 loads the one after;
// at the first figure it says so and opens the library again at its start.
void previousFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure);

}  // namespace kaldo
