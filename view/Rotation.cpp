// Placeholder until this operation is built.
#include "view/Rotation.h"
#include "shell/Program.h"
namespace kaldo {
void turnHome(Program&) {}
void turnEnd(Program&) {}
void normalise(Program&) {}
void normaliseAndDraw(Program&) {}
}  // namespace kaldo
