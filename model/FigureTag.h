#pragma once
// The figure number of a tag line, which the block reader and the figure index both take, and
// the text of lines that must not read as tags.
#include <string>
#include <string_view>

namespace kaldo {

// The figure number of a tag line: the up to 7 characters behind its first "/SOMA", cut before
// the first blank unless that blank is the first of the 7.
std::string figureNumberFromTag(std::string_view tagLine);

// `text` for a line that is not a tag line: the "/" of each "/SOMA" in it becomes "_", so that no
// reader takes the line for a figure's tag or for the library's end ("figs/SOMALIB.HTM" is
// written "figs_SOMALIB.HTM"). Text without "/SOMA" stays as it is.
std::string withoutTag(std::string_view text);

}  // namespace kaldo
