#pragma once
// The figure library format: the head listing, the figure block reader and the row writer.
#include <string>
#include <string_view>
#include <vector>

#include "base/LineSplitter.h"
#include "model/FigureTag.h"  // figureNumberFromTag, which the reader uses
#include "platform/OpenFiles.h"

namespace kaldo {

class Keyboard;
class OpenFiles;
class TextOutput;
struct Figure;
struct FigureBlock;
struct Grid;

// Takes each description line of a figure block as the reader reads it (the batch copies them to
// its report), and hears when the block is refused as too large for the grid.
class DescriptionSink {
public:
    virtual void descriptionLine(std::string_view line) = 0;
    virtual void blockTooLarge() {}

protected:
    ~DescriptionSink() = default;
};

// The lines the head listing shows, each cut to the work area: the program's title with the
// library `fileName`, then the head's lines from `lines` standing at the library's start (null:
// the library cannot be opened, and has no head) up to its first tag line ("/SOMA" within its
// first 39 characters), 20 lines in all at most; comment lines ("<!--") are left out, and an
// "<HTML>" section is passed over to its "<!/SOMAHEAD>" or "</HTML>" line, the line behind it
// listed whatever it holds.
std::vector<std::string> headLines(LineSplitter* lines, std::string_view fileName);
// Lists the head of the library `fileName` at the text cursor (headLines).
void headListing(TextOutput& text, LineSplitter* lines, const std::string& fileName);
// Loads the block that follows `tagLine` from `lines` (standing just behind it; null reads as a
// library that ends there) into `figure`: its grid, counts and number; shows the first description
// lines at the text cursor and hands every description line to `descriptions` when given. A block
// too large for the grid leaves an empty figure and says so in colour 12.
void loadFigureBlock(TextOutput& text, Keyboard& keys, LineSplitter* lines, Figure& figure, std::string_view tagLine,
                     DescriptionSink* descriptions = nullptr);
// What the screen shows of a block the library reader has read into `figure`: the first
// description lines at the text cursor (each handed to `descriptions` when given), then a figure
// too large for the grid refused in colour 12.
void showFigureBlock(TextOutput& text, Figure& figure, const FigureBlock& block, DescriptionSink* descriptions = nullptr);
// One row line of a block (rows 1 to 16): for each level from `levels` down to 1, "/" and one
// character for each of the first `columns` cells: "1" to "9" a cube's value, "." an empty cell,
// "9" any other value (never read from a file), so that every block stays readable.
std::string blockRow(const Grid& grid, int row, int levels, int columns);
// Writes the figure's rows to `file`, one line per row with the levels top down; with capToNine a
// value above 9 becomes 9 in the grid and in the file. Reads the grid and its counts only.
// Returns false when writing failed.
bool writeRows(OpenFiles& files, FileHandle file, Figure& figure, bool capToNine);
// The rows writeRows writes without capping, each with its CR LF, as one text.
std::string rowsText(const Figure& figure);

}  // namespace kaldo
