/*
 * Keeps an index in memory of the figures in a text file: one pass finds the tag lines and records
 * for each figure its place, number, cube count and whether its shape came earlier. The queries
 * answer from the entries of the last refresh, which reads again only when the path or the file's
 * identity differs. Entries stand in file order, so their offsets rise and a position is found by
 * binary search. Description texts are not kept but fetched from the file by offset.
 */
#include "model/FigureIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "model/Figure.h"
#include "model/FigureShape.h"
#include "model/FigureTag.h"
#include "platform/AsciiCase.h"
#include "platform/LineSplitter.h"

namespace kaldo {

namespace {

static_assert(sizeof(FigureIndexEntry) <= 24, "a figure of the index stays within 24 bytes");

// unique_ptr calls this only for a pointer that is not null, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Lines with the offset of their first byte.
class LineScanner {
public:
    explicit LineScanner(std::FILE* file) : lines_(file) {}
    bool seek(std::uint64_t offset) { return lines_.seek(offset); }
    std::uint64_t position() const { return lines_.position(); }
    bool next(std::string& line, std::uint64_t& start) {
        // Taken before the read, which moves the position on to the following line.
        start = lines_.position();
        return lines_.next(line);
    }

private:
    LineSplitter lines_;
};

bool isCube(char ch) { return ch >= '1' && ch <= '9'; }
bool isEmptyCell(char ch) { return ch == '0' || ch == '-' || ch == '.' || ch == '#'; }

// The cubes the block reader stores for the row lines of one block, and whether it refuses the
// figure as too large for the grid: the same walk over the segments, counting in place of storing.
class CubeCounter {
public:
    // The cells go into the caller's vector, so one buffer serves all figures; a new counter
    // empties it, and the cells of the one before are gone.
    explicit CubeCounter(std::vector<ShapeCell>& cells) : cells_(cells) { cells_.clear(); }

    // Must come before rowLine, and the same line is then passed to rowLine too. Each slash opens
    // a level: "/111/000" has two, so 111 lies on level 2 and 000 on level 1.
    void firstRowLine(std::string_view line) {
        levelCount_ = static_cast<std::size_t>(std::count(line.begin(), line.end(), '/'));
        if (levelCount_ > static_cast<std::size_t>(kGridMax)) tooLarge_ = true;
    }
    void rowLine(std::string_view line) {
        ++rows_;
        if (rows_ > static_cast<std::size_t>(kGridMax)) tooLarge_ = true;
        if (tooLarge_) return;
        line.remove_prefix(line.find('/') + 1);
        std::size_t level = levelCount_;
        std::size_t column = 1;
        for (char ch : line) {
            // A line with more slashes than the first row line runs out of levels; the rest is
            // ignored, and the unsigned level cannot wrap below 0.
            if (level < 1) break;
            if (ch == '/') {
                column = 1;
                --level;
                continue;
            }
            const bool cube = isCube(ch);
            // Other characters are skipped without taking a column, so they do not shift the cells
            // behind them.
            if (!cube && !isEmptyCell(ch)) continue;
            // An empty cell in column 17 makes the figure too large just as a cube does.
            if (column > static_cast<std::size_t>(kGridMax)) {
                tooLarge_ = true;
            } else if (cube) {
                ++cubes_;
                cells_.push_back({static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(rows_),
                                  static_cast<std::uint8_t>(column)});
            }
            ++column;
        }
    }
    // At most 16 x 16 x 16 = 4096 cubes are counted, which fits in 16 bits.
    std::uint16_t cubes() const {
        return tooLarge_ ? FigureIndexEntry::kTooLarge : static_cast<std::uint16_t>(cubes_);
    }

    // The cubes as the grid would hold them (when the figure is not too large).
    const std::vector<ShapeCell>& cells() const { return cells_; }
    bool tooLarge() const { return tooLarge_; }

private:
    std::vector<ShapeCell>& cells_;
    std::size_t levelCount_ = 0;
    std::size_t rows_ = 0;
    std::size_t cubes_ = 0;
    bool tooLarge_ = false;
};

bool contains(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }


}  // namespace

bool readFigureIndex(const std::filesystem::path& path, std::vector<FigureIndexEntry>& entries,
                     const std::function<void()>& progress) {
    entries.clear();
    std::error_code ec;
    // On Linux fopen can open a directory for reading and only the reads fail, which would pass
    // for a file without figures.
    if (std::filesystem::is_directory(path, ec)) return false;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    LineScanner lines(file.get());
    std::string line;
    std::uint64_t start = 0;
    std::uint64_t lastProgress = 0;
    constexpr std::uint64_t kProgressBytes = 1 << 20;
    // The shapes met so far, for each figure's earlier twin.
    ShapeGroups twins;
    std::vector<ShapeCell> cells;
    std::size_t figures = 0;  // figures given to `twins`
    bool more = lines.next(line, start);
    bool behindEnd = false;
    while (more) {
        // Checked only between lines and figures, so a call comes after at least 1 MiB, not at
        // exact steps.
        if (progress && lines.position() - lastProgress >= kProgressBytes) {
            lastProgress = lines.position();
            progress();
        }
        // Must be tested before "/SOMA", which this mark also contains; otherwise it would be
        // indexed as a figure. Reading goes on, and the figures that follow are flagged.
        if (contains(line, "/SOMAEND")) {
            behindEnd = true;
            more = lines.next(line, start);
            continue;
        }
        if (!contains(line, "/SOMA")) {
            more = lines.next(line, start);
            continue;
        }
        FigureIndexEntry entry;
        entry.offset = start;
        entry.behindEnd = behindEnd;
        const std::string number = figureNumberFromTag(line);
        // A longer number is cut to the size of the field. The length is stored because no end
        // mark is copied.
        entry.numberLength = static_cast<std::uint8_t>(std::min(number.size(), FigureIndexEntry::kNumberSize));
        std::copy_n(number.begin(), entry.numberLength, entry.number);

        // The block behind the tag, line for line as the reader takes it.
        CubeCounter counter(cells);
        std::uint64_t lineStart = 0;
        bool inBlock = lines.next(line, lineStart);
        while (inBlock && contains(line, ";")) inBlock = lines.next(line, lineStart);
        if (inBlock) {
            counter.firstRowLine(line);
            do {
                if (!contains(line, "/")) break;
                counter.rowLine(line);
            } while (lines.next(line, lineStart));
        }
        entry.cubes = counter.cubes();
        // Empty and too large figures are not given to the groups, and `figures` does not count
        // them. The third figure given is number 2; any other result from add, such as 0, marks it
        // as a twin.
        if (!counter.tooLarge() && !counter.cells().empty()) entry.earlierTwin = twins.add(counter.cells()) != figures++;
        // Measured before the next line is read. The line that ended the block is included: a tag
        // at 100 and a position of 180 behind that line give 80.
        const std::uint64_t length = lines.position() - entry.offset;
        entry.length = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(length, std::numeric_limits<std::uint32_t>::max()));
        entries.push_back(entry);
        // The line that ended the block holds no "/", so it cannot be a tag and may be passed
        // over.
        more = lines.next(line, start);
    }
    return true;
}

bool FigureIndex::identify(const std::filesystem::path& path, Identity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // Device and inode tell a file put in place of the old one; size and modification time tell
    // one rewritten where it is.
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    return true;
}

bool FigureIndex::fileChanged() const {
    Identity now;
    // The order matters: `now` is compared only after identify has filled it. A file that is gone
    // counts as changed.
    return !read_ || !identify(path_, now) || !(now == identity_);
}

bool FigureIndex::refresh(const std::filesystem::path& path, const std::function<void()>& progress) {
    // Taken before the file is read, so a write during the reading leaves an outdated identity
    // here and the next refresh reads again.
    Identity identity;
    if (!identify(path, identity)) {
        read_ = false;
        entries_.clear();
        entries_.shrink_to_fit();
        return false;
    }
    // After a failed read read_ is false, so the next call tries again even if the file is the
    // same.
    if (read_ && path == path_ && identity == identity_) return true;
    ++reads_;
    path_ = path;
    identity_ = identity;
    read_ = readFigureIndex(path, entries_, progress);
    entries_.shrink_to_fit();
    return read_;
}

std::size_t FigureIndex::firstStartingWith(std::string_view prefix) const {
    // Numbers follow the file and need not be sorted, hence the plain scan; the first match in
    // file order wins.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (startsIgnoringCase(entries_[i].figureNumber(), prefix)) return i;
    }
    return npos;
}

std::size_t FigureIndex::figuresBefore(std::uint64_t position) const {
    // Counts the figures that start strictly before the position: with offsets 0, 80 and 200,
    // position 80 gives 1 and 81 gives 2.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), position,
                                     [](const FigureIndexEntry& e, std::uint64_t p) { return e.offset < p; });
    return static_cast<std::size_t>(it - entries_.begin());
}

std::size_t FigureIndex::figureEndingAt(std::uint64_t position) const {
    const std::size_t before = figuresBefore(position);
    if (before == 0) return npos;
    // Figures do not overlap, so only the last one starting before the position can end there.
    return entries_[before - 1].end() == position ? before - 1 : npos;
}

std::vector<std::string> FigureIndex::descriptions(std::size_t first, std::size_t count, std::size_t width) const {
    std::vector<std::string> texts;
    File file(read_ ? std::fopen(path_.c_str(), "rb") : nullptr);
    LineScanner lines(file.get());
    std::string line;
    std::uint64_t start = 0;
    for (std::size_t i = first; i < entries_.size() && i < first + count; ++i) {
        std::string text;
        // The tag line, then the line behind it: a description when it holds a ";".
        if (file && lines.seek(entries_[i].offset) && lines.next(line, start) && lines.next(line, start)) {
            const std::size_t semicolon = line.find(';');
            if (semicolon != std::string::npos) text = line.substr(semicolon + 1, width);
        }
        // Added even when the file or the description is missing, so that text k always belongs to
        // figure first + k.
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace kaldo
