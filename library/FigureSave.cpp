// Placeholder until this operation is built.
#include "library/FigureSave.h"
#include "shell/Program.h"
namespace kaldo {
void saveFigure(Program&) {}
}  // namespace kaldo
