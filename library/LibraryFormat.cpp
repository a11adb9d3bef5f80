// Placeholder until this operation is built.
#include "library/LibraryFormat.h"
#include "shell/Program.h"
namespace kaldo {
std::string figureNumberFromTag(std::string_view) { return {}; }
void headListing(Program&) {}
void loadFigureBlock(Program&, std::string_view) {}
bool writeRows(Program&, int, bool) { return true; }
}  // namespace kaldo
