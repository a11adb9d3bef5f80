#pragma once
// The figure library format: the head listing, the figure block reader and the row writer.
#include <string>
#include <string_view>

#include "model/FigureTag.h"  // figureNumberFromTag, which the reader uses
#include "platform/NumberedFiles.h"

namespace kaldo {

struct Figure;
struct Program;

// Takes each description line of a figure block as the reader reads it (the batch copies them to
// its report).
class DescriptionSink {
public:
    virtual void descriptionLine(std::string_view line) = 0;

protected:
    ~DescriptionSink() = default;
};

// Reopens the library (file 1) at its start and lists its head at the text cursor.
void headListing(Program& program);
// Loads the block that follows `tagLine` from the library file into the figure grid, the counts
// and the figure number; shows the first description lines at the text cursor and hands every
// description line to `descriptions` when given.
void loadFigureBlock(Program& program, std::string_view tagLine, DescriptionSink* descriptions = nullptr);
// Writes the figure's rows to `file`, one line per row with the levels top down; with capToNine a
// value above 9 becomes 9 in the grid and in the file. Reads the grid and its counts only.
// Returns false when writing failed.
bool writeRows(NumberedFiles& files, FileHandle file, Figure& figure, bool capToNine);
// The program's figure through the console's files.
bool writeRows(Program& program, FileHandle file, bool capToNine);

}  // namespace kaldo
