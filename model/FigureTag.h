#pragma once
// The tag line that starts a figure's block and the line that ends a library's figures, the
// figure number of a tag line, which the block reader and the figure index both take, and the
// text of lines that must not read as tags.
#include <string>
#include <string_view>

namespace kaldo {

inline constexpr std::string_view kTagMark = "/SOMA";     // a figure's tag line holds it
inline constexpr std::string_view kEndMark = "/SOMAEND";  // the line that ends a library's figures holds it

// The line that ends a library's figures: next figure, the batch and the counts read no further.
inline bool isEndLine(std::string_view line) { return line.find(kEndMark) != std::string_view::npos; }
// A line that holds the tag mark; the end line holds it too, so a reader asks isEndLine first.
inline bool hasTagMark(std::string_view line) { return line.find(kTagMark) != std::string_view::npos; }
// A figure's tag line: the tag mark, and not the end line.
inline bool isTagLine(std::string_view line) { return !isEndLine(line) && hasTagMark(line); }

// The figure number of a tag line: the up to 7 characters behind its first "/SOMA", cut before
// the first blank unless that blank is the first of the 7.
std::string figureNumberFromTag(std::string_view tagLine);

// `text` for a line that is not a tag line: the "/" of each "/SOMA" in it becomes "_", so that no
// reader takes the line for a figure's tag or for the library's end ("figs/SOMALIB.HTM" is
// written "figs_SOMALIB.HTM"). Text without "/SOMA" stays as it is.
std::string withoutTag(std::string_view text);

}  // namespace kaldo
