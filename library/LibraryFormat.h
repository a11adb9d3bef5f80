#pragma once
// The figure library format: the head listing, the figure block reader and the row writer.
#include <string>
#include <string_view>

namespace kaldo {

struct Program;

// The figure number of a tag line: the up to 7 characters behind its first "/SOMA", cut before
// the first blank unless that blank is the first of the 7.
std::string figureNumberFromTag(std::string_view tagLine);
// Reopens the library (file 1) at its start and lists its head at the text cursor.
void headListing(Program& program);
// Loads the block that follows `tagLine` from file 1 into the figure grid and the counts.
void loadFigureBlock(Program& program, std::string_view tagLine);
// Writes the figure's rows to file `fileNumber`; with capToNine a value above 9 becomes 9 in the
// grid and in the file. Returns false when writing failed.
bool writeRows(Program& program, int fileNumber, bool capToNine);

}  // namespace kaldo
