#include "library/LibraryFormat.h"

#include <array>
#include <cstddef>
#include <string>

#include "model/LoadedFigure.h"
#include "platform/Console.h"
#include "screen/Frame.h"
#include "platform/Version.h"

namespace kaldo {

namespace {

constexpr std::string_view kTag = "/SOMA";
constexpr std::size_t kShownWidth = 50;    // listed and description lines are cut to the work area
constexpr int kHeadLines = 20;             // lines of the head listing, the credit line included
constexpr std::size_t kTagPositions = 39;  // a head line ends the listing with "/SOMA" at 1 to 39
constexpr int kShownDescriptions = 20;

bool contains(std::string_view line, std::string_view marker) {
    return line.find(marker) != std::string_view::npos;
}

std::string_view shown(std::string_view text) { return text.substr(0, kShownWidth); }

bool isEmptyCell(char ch) { return ch == '0' || ch == '-' || ch == '.' || ch == '#'; }
bool isCube(char ch) { return ch >= '1' && ch <= '9'; }

// Row lines of one block as they are read: the cells go into the grid, the extents are noted.
class RowReader {
public:
    explicit RowReader(Grid& grid) : grid_(grid) {}

    void firstRowLine(std::string_view line) {
        std::size_t slashes = 0;
        for (char ch : line) slashes += ch == '/';
        levelCount_ = slashes;
        if (levelCount_ > static_cast<std::size_t>(kGridMax)) tooLarge_ = true;
    }

    // One row line (it holds a "/"): its segments from the highest level down.
    void rowLine(std::string_view line) {
        ++rows_;
        if (rows_ > static_cast<std::size_t>(kGridMax)) tooLarge_ = true;
        if (tooLarge_) return;  // the figure is refused; its remaining rows are only read past
        line.remove_prefix(line.find('/') + 1);
        std::size_t level = levelCount_;
        std::size_t column = 1;
        std::size_t cellsInSegment = 0;
        for (char ch : line) {
            if (level < 1) break;
            if (ch == '/') {
                marker_ = column;
                column = 1;
                --level;
                cellsInSegment = 0;
                continue;
            }
            const bool cube = isCube(ch);
            if (!cube && !isEmptyCell(ch)) continue;
            if (column > static_cast<std::size_t>(kGridMax)) {
                tooLarge_ = true;  // nothing beyond column 16 is stored
            } else if (cube) {
                grid_.at(static_cast<int>(level), static_cast<int>(rows_), static_cast<int>(column)) =
                    static_cast<std::int16_t>(ch - '0');
            }
            ++column;
            ++cellsInSegment;
            if (levelCount_ == 1 && cellsInSegment > widestSegment_) widestSegment_ = cellsInSegment;
        }
    }

    bool tooLarge() const { return tooLarge_; }
    std::size_t levelCount() const { return levelCount_; }
    std::size_t rowCount() const { return rows_; }
    // A figure of one level has no "/" between segments, so no marker is noted: its width is the
    // longest segment of its rows, which is what the writers put in every row.
    std::size_t columnCount() const {
        if (levelCount_ == 1) return widestSegment_;
        return marker_ > 0 ? marker_ - 1 : 0;
    }

private:
    Grid& grid_;
    std::size_t levelCount_ = 0;
    std::size_t rows_ = 0;
    std::size_t marker_ = 0;
    std::size_t widestSegment_ = 0;
    bool tooLarge_ = false;
};

void refuseTooLarge(Console& console, Figure& s) {
    s.grid.clear();
    s.levelCount = 0;
    s.rowCount = 0;
    s.columnCount = 0;
    const int colour = console.colour();
    showMessage(console, kMessageRow,
                {shown("The figure " + s.figureNumber + " is too large to load:"), "at most 16 levels, 16 rows and 16 columns."});
    console.setColour(colour);
}

}  // namespace

void headListing(Console& console, const std::string& libraryName) {
    OpenFiles& files = console.files();
    const std::string name = libraryName + ".HTM";
    // A library that cannot be opened again lists as an empty one; the search then finds nothing.
    files.openForReading(kLibraryFile, name);

    int listed = 0;
    auto list = [&](std::string_view line) {
        console.printLine(shown(line));
        ++listed;
    };
    list(std::string(kProgramTitle) + ": the figures of " + name);

    std::string line;
    while (files.readLine(kLibraryFile, line)) {
        const std::size_t tag = line.find(kTag);
        if (tag != std::string::npos && tag < kTagPositions) return;
        if (listed >= kHeadLines) return;
        if (contains(line, "<!--")) continue;
        if (contains(line, "<HTML>")) {
            bool ended = false;
            while (!ended && files.readLine(kLibraryFile, line))
                ended = contains(line, "<!/SOMAHEAD>") || contains(line, "</HTML>");
            if (!ended || !files.readLine(kLibraryFile, line)) return;
        }
        list(line);
    }
}

void loadFigureBlock(Console& console, Figure& s, std::string_view tagLine, DescriptionSink* descriptions) {
    OpenFiles& files = console.files();

    s.figureNumber = figureNumberFromTag(tagLine);
    s.grid.clear();
    RowReader rows(s.grid);

    // Description lines; the file may end among them, which leaves an empty figure.
    std::string line;
    bool more = false;
    int shownLines = 0;
    while ((more = files.readLine(kLibraryFile, line))) {
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) break;
        if (shownLines < kShownDescriptions) {
            console.printLine(shown(std::string_view(line).substr(semicolon + 1)));
            ++shownLines;
        }
        if (descriptions != nullptr) descriptions->descriptionLine(line);
    }

    if (more) {
        rows.firstRowLine(line);
        // Row lines up to the first line without "/" (the end line) or the end of the file.
        do {
            if (line.find('/') == std::string::npos) break;
            rows.rowLine(line);
            console.keepAlive();
        } while (files.readLine(kLibraryFile, line));
    }

    if (rows.tooLarge()) {
        refuseTooLarge(console, s);
        if (descriptions != nullptr) descriptions->blockTooLarge();
        return;
    }
    s.levelCount = static_cast<std::int16_t>(rows.levelCount());
    s.rowCount = static_cast<std::int16_t>(rows.rowCount());
    s.columnCount = static_cast<std::int16_t>(rows.columnCount());
}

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

bool writeRows(OpenFiles& files, FileHandle file, Figure& s, bool capToNine) {
    auto fit = [](int count) { return count < 0 ? 0 : (count > kGridMax ? kGridMax : count); };
    const int levels = fit(s.levelCount);
    const int rowCount = fit(s.rowCount);
    const int columns = fit(s.columnCount);
    if (capToNine)
        for (int level = 1; level <= levels; ++level)
            for (int row = 1; row <= rowCount; ++row)
                for (int column = 1; column <= columns; ++column) {
                    std::int16_t& cell = s.grid.at(level, row, column);
                    if (cell > 9) cell = 9;
                }
    bool ok = true;
    for (int row = 1; row <= rowCount; ++row) ok = files.writeLine(file, blockRow(s.grid, row, levels, columns)) && ok;
    return ok;
}

}  // namespace kaldo
