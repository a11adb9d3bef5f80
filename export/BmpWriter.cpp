// Placeholder until this operation is built.
#include "export/BmpWriter.h"
#include "shell/Program.h"
namespace kaldo {
void saveImage(Program&) {}
}  // namespace kaldo
