/*
 * Turns library text into what the screen shows of it, and a figure's grid back into row lines.
 * For a block, loadFigureBlock has readBlock fill the figure and the block, then showFigureBlock
 * prints the descriptions and empties a figure that was too large. In the other direction,
 * rowsText and writeRows bring the counts into the grid's range with fit and build each line with
 * blockRow.
 */
#include "library/LibraryFormat.h"

#include <array>
#include <cstddef>
#include <string>

#include "base/Version.h"
#include "library/LibraryReader.h"
#include "model/FigureTag.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/TextOutput.h"
#include "screen/Frame.h"

namespace kaldo {

namespace {

constexpr std::size_t kShownWidth = 50;    // listed and description lines are cut to the work area
constexpr std::size_t kHeadLines = 20;     // lines of the head listing, the credit line included
constexpr std::size_t kTagPositions = 39;  // a head line ends the listing with "/SOMA" at 1 to 39
constexpr int kShownDescriptions = 20;

bool contains(std::string_view line, std::string_view marker) {
    return line.find(marker) != std::string_view::npos;
}

// The result points into `text` and must not outlive it.
std::string_view shown(std::string_view text) { return text.substr(0, kShownWidth); }

// Clears the grid and the three counts together, so that no count speaks of cells that are gone;
// the figure's number stays, and the message needs it.
void refuseTooLarge(TextOutput& text, Figure& figure) {
    figure.grid.clear();
    figure.levelCount = 0;
    figure.rowCount = 0;
    figure.columnCount = 0;
    const int colour = text.colour();
    showMessage(text, kMessageRow,
                {shown("The figure " + figure.figureNumber + " is too large to load:"), "at most 16 levels, 16 rows and 16 columns."});
    text.setColour(colour);
}

}  // namespace

std::vector<std::string> headLines(LineSplitter* lines, std::string_view fileName) {
    std::vector<std::string> listed;
    // Each listed line is a copy, so `line` can be read over afterwards.
    auto list = [&listed](std::string_view line) { listed.emplace_back(shown(line)); };
    list(std::string(kProgramTitle) + ": the figures of " + std::string(fileName));

    std::string line;
    auto readLine = [&] { return lines != nullptr && lines->next(line); };
    while (readLine()) {
        // Tested before the comment check, so a line with both marks ends the listing. The line
        // that ends it has already been taken from `lines`.
        const std::size_t tag = line.find(kTagMark);
        if (tag != std::string::npos && tag < kTagPositions) break;
        if (listed.size() >= kHeadLines) break;
        if (contains(line, "<!--")) continue;
        if (contains(line, "<HTML>")) {
            bool ended = false;
            // Tag marks are not tested inside the section: "<!/SOMAHEAD>" holds "/SOMA" itself and
            // would end the listing. A section that is never closed is read to the end of the
            // library, and nothing more is listed.
            while (!ended && readLine())
                ended = contains(line, "<!/SOMAHEAD>") || contains(line, "</HTML>");
            if (!ended || !readLine()) break;
        }
        list(line);
    }
    return listed;
}

void headListing(TextOutput& text, LineSplitter* lines, const std::string& fileName) {
    for (const std::string& line : headLines(lines, fileName)) text.printLine(line);
}

void loadFigureBlock(TextOutput& text, Keyboard& keys, LineSplitter* lines, Figure& figure, std::string_view tagLine,
                     DescriptionSink* descriptions) {
    // A library that is not open reads as one that ends here: an empty figure.
    LineSplitter none{std::string_view()};
    if (lines == nullptr) lines = &none;
    FigureBlock block;
    readBlock(*lines, tagLine, lines->position(), block, figure, [&keys] { keys.keepAlive(); });
    showFigureBlock(text, figure, block, descriptions);
}

void showFigureBlock(TextOutput& text, Figure& figure, const FigureBlock& block, DescriptionSink* descriptions) {
    int shownLines = 0;
    for (const std::string& line : block.descriptions) {
        // The limit holds for the screen only; the sink gets each line, whole and with its ";".
        if (shownLines < kShownDescriptions) {
            text.printLine(shown(std::string_view(line).substr(line.find(';') + 1)));
            ++shownLines;
        }
        if (descriptions != nullptr) descriptions->descriptionLine(line);
    }
    if (block.tooLarge) {
        refuseTooLarge(text, figure);
        if (descriptions != nullptr) descriptions->blockTooLarge();
    }
}

// Two levels of three columns, with 1, 1, 0 on level 2 and 2, 12, -1 on level 1, give "/11./299".
// The counts must not be negative, as their product becomes an unsigned size for reserve; rowsText
// and writeRows pass them through fit first.
std::string blockRow(const Grid& grid, int row, int levels, int columns) {
    std::string text;
    text.reserve(static_cast<std::size_t>(levels * (columns + 1)));
    for (int level = levels; level >= 1; --level) {
        text += '/';
        for (int column = 1; column <= columns; ++column) {
            const std::int16_t cell = grid.at(level, row, column);
            text += cell >= 1 && cell <= 9 ? static_cast<char>('0' + cell) : (cell == 0 ? '.' : '9');
        }
    }
    return text;
}

namespace {
// Keeps the 1-based loops inside the grid: -1 becomes 0, so nothing is visited, and a count above
// kGridMax becomes kGridMax.
int fit(int count) { return count < 0 ? 0 : (count > kGridMax ? kGridMax : count); }
}  // namespace

std::string rowsText(const Figure& figure) {
    const int levels = fit(figure.levelCount);
    const int columns = fit(figure.columnCount);
    std::string text;
    for (int row = 1; row <= fit(figure.rowCount); ++row) text += blockRow(figure.grid, row, levels, columns) + "\r\n";
    return text;
}

bool writeRows(OpenFiles& files, FileHandle file, Figure& figure, bool capToNine) {
    const int levels = fit(figure.levelCount);
    const int rowCount = fit(figure.rowCount);
    const int columns = fit(figure.columnCount);
    // Changes the caller's grid before the first row is written, so the values stay capped even
    // when writing fails. The text is the same without it, since blockRow writes 12 as "9" too.
    if (capToNine)
        for (int level = 1; level <= levels; ++level)
            for (int row = 1; row <= rowCount; ++row)
                for (int column = 1; column <= columns; ++column) {
                    std::int16_t& cell = figure.grid.at(level, row, column);
                    if (cell > 9) cell = 9;
                }
    bool ok = true;
    // writeLine stands before "&& ok", so the rows after a failed one are still tried, and one
    // failure keeps the result false.
    for (int row = 1; row <= rowCount; ++row) ok = files.writeLine(file, blockRow(figure.grid, row, levels, columns)) && ok;
    return ok;
}

}  // namespace kaldo
