// Placeholder until this operation is built.
#include "view/FigureView.h"
#include "shell/Program.h"
namespace kaldo {
void clearViewRectangle(Console&) {}
void drawFigure(Program&) {}
}  // namespace kaldo
