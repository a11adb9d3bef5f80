#pragma once
// The index of a library's figures, in library order: where each figure block starts and ends in
// the file, its figure number and its cube count. It is what the figure index page lists and what
// the previous figure steps back through. A figure costs 24 bytes; the description lines stay in
// the file and are read for the rows on show only. The index is read again only when the file
// has changed (another size or modification time).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldo {

struct FigureIndexEntry {
    static constexpr std::uint16_t kTooLarge = 0xFFFF;  // the block reader refuses the figure
    static constexpr std::size_t kNumberSize = 7;

    std::uint64_t offset = 0;   // the first byte of the tag line
    std::uint32_t length = 0;   // bytes from the tag line to just behind the end line (saturated)
    std::uint16_t cubes = 0;    // cubes the block reader puts in the grid, or kTooLarge
    std::uint8_t numberLength = 0;
    bool behindEnd = false;     // behind the "/SOMAEND" line, where next figure never goes
    char number[kNumberSize]{};
    bool earlierTwin = false;  // an earlier figure of the index is the same shape, moved, turned or mirrored

    std::string_view figureNumber() const { return {number, numberLength}; }
    std::uint64_t end() const { return offset + length; }
};

// Walks a library's lines as next figure does, again and again, from its start: a tag line (a line
// with "/SOMA"), the block the reader takes behind it (description lines, row lines, the end
// line), and on, to the end of the file. A line with "/SOMAEND" ends the figures next figure
// meets; the figures behind it (a save appended to a library that ends there) are listed too,
// marked behindEnd. `progress` is called now and then on a long file. False when the file cannot
// be read.
bool readFigureIndex(const std::filesystem::path& path, std::vector<FigureIndexEntry>& entries,
                     const std::function<void()>& progress = {});

class FigureIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Makes the index that of the library at `path`, reading the file unless it was last read
    // from that path and the file is the same one (device and inode) at the size and modification
    // time it has now. False when the file cannot be read; the index is then empty.
    bool refresh(const std::filesystem::path& path, const std::function<void()>& progress = {});
    // Whether the file the index was read from is no longer that file as it was read (another
    // file under the name, another size or time, or none): the offsets no longer hold.
    bool fileChanged() const;

    const std::vector<FigureIndexEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    const FigureIndexEntry& operator[](std::size_t i) const { return entries_[i]; }
    // How many times a file has been read, for the tests of the reading policy.
    std::size_t reads() const { return reads_; }

    // The first figure, in library order, whose number starts with `prefix` (letters compared
    // regardless of case); npos when none does.
    std::size_t firstStartingWith(std::string_view prefix) const;
    // The number of figures whose tag line starts before `position`.
    std::size_t figuresBefore(std::uint64_t position) const;
    // The figure whose block ends exactly at `position` (the library file stands just behind a figure it
    // has loaded); npos when there is none.
    std::size_t figureEndingAt(std::uint64_t position) const;
    // The text behind the ";" of each figure's first description line (empty when the figure has
    // none), for `count` figures from `first`, each cut to `width` characters; read from the file.
    std::vector<std::string> descriptions(std::size_t first, std::size_t count, std::size_t width) const;

private:
    // What a file is: where it lives on disk, its size and its modification time.
    struct Identity {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    static bool identify(const std::filesystem::path& path, Identity& identity);

    std::filesystem::path path_;
    Identity identity_;
    bool read_ = false;
    std::vector<FigureIndexEntry> entries_;
    std::size_t reads_ = 0;
};

}  // namespace kaldo
