// Placeholder until this operation is built.
#include "editor/FigureEditor.h"
#include "shell/Program.h"
namespace kaldo {
void editFigure(Program&) {}
}  // namespace kaldo
