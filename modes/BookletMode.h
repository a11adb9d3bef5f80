#pragma once
// `kaldo --booklet NAME NUMBER [SOLUTION] [--out FILE.pdf]`: a building booklet to print: the
// finished figure and the piece legend on the first page, then every building step with its
// picture (the pieces placed so far, the next one half a unit above its place, the finished
// figure faintly behind) and its caption, the words --steps prints.
#include <iosfwd>
#include <string>

namespace kaldo {

// Writes the booklet of solution `solution` (1-based) of the figure to `out` (empty:
// NAME-NUMBER-K-booklet.pdf); progress to `messages` when `showProgress`, then one line. Exit
// codes as for runExportMode, and 2 for an output whose name does not end in ".pdf".
int runBookletMode(const std::string& library, const std::string& number, int solution, const std::string& out,
                   std::ostream& messages, bool showProgress);

}  // namespace kaldo
