#include "library/LibraryReader.h"

#include "model/FigureTag.h"

namespace kaldo {

namespace {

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

bool contains(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }

}  // namespace

void readBlock(LineSplitter& lines, std::string_view tagLine, std::uint64_t begin, FigureBlock& block,
               Figure& f, const std::function<void()>& progress) {
    block.tagLine = tagLine;
    block.number = figureNumberFromTag(tagLine);
    block.descriptions.clear();
    f.grid.clear();
    block.tooLarge = false;
    block.begin = begin;
    RowReader rows(f.grid);

    // Description lines; the bytes may end among them, which leaves an empty figure.
    std::string line;
    bool more = false;
    while ((more = lines.next(line))) {
        if (!contains(line, ";")) break;
        block.descriptions.push_back(line);
    }
    if (more) {
        rows.firstRowLine(line);
        // Row lines up to the first line without "/" (the end line) or the end of the bytes.
        do {
            if (!contains(line, "/")) break;
            rows.rowLine(line);
            if (progress) progress();
        } while (lines.next(line));
    }
    block.end = lines.position();
    f.figureNumber = block.number;
    if (rows.tooLarge()) {
        block.tooLarge = true;
        f.grid.clear();
        f.levelCount = f.rowCount = f.columnCount = 0;
        return;
    }
    f.levelCount = static_cast<std::int16_t>(rows.levelCount());
    f.rowCount = static_cast<std::int16_t>(rows.rowCount());
    f.columnCount = static_cast<std::int16_t>(rows.columnCount());
}

bool LibraryReader::next(FigureBlock& block, Figure& figure, std::string_view text, const PassedLine& passed,
                         const std::function<void()>& rowProgress) {
    const std::string tag = std::string(kTagMark) + std::string(text);
    const std::uint64_t between = lines_.position();
    for (;;) {
        const std::uint64_t start = lines_.position();
        if (lines_.atEnd() || !lines_.next(line_)) return false;
        if (isEndLine(line_)) {
            if (passed) passed(line_, true);
            return false;
        }
        if (contains(line_, tag)) {
            readBlock(lines_, line_, start, block, figure, rowProgress);
            block.between = between;
            return true;
        }
        if (passed) passed(line_, false);
    }
}

}  // namespace kaldo
