// Placeholder until this operation is built.
#include "library/FigureSelection.h"
#include "shell/Program.h"
namespace kaldo {
void newFigure(Program&) {}
void nextFigure(Program&) {}
void figureSearch(Program&, std::string_view) {}
void showLoadedFigure(Program&, Marker) {}
void writeStatusLine(Program&) {}
}  // namespace kaldo
