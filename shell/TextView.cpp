// Placeholder until this operation is built.
#include "shell/TextView.h"
#include "shell/Program.h"
namespace kaldo {
void textView(Program&) {}
}  // namespace kaldo
