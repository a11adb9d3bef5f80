#pragma once
// The figure number of a tag line, which the block reader and the figure index both take.
#include <string>
#include <string_view>

namespace kaldo {

// The figure number of a tag line: the up to 7 characters behind its first "/SOMA", cut before
// the first blank unless that blank is the first of the 7.
std::string figureNumberFromTag(std::string_view tagLine);

}  // namespace kaldo
