#pragma once
// The index of a library's figures, in library order: where each figure block starts and ends in
// the file, its figure number and its cube count. It is what the figure index page lists and what
// the previous figure steps back through. A figure costs 24 bytes; the description lines stay in
// the file and are read for the rows on show only. Data and lookups only: the file is read by
// library/FigureIndexFile.h, again only when it has changed.
#include <cstdint>
#include <filesystem>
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
    bool earlierTwin = false;  // an earlier figure of the index is the same shape, moved, turned or mirrored
    char number[kNumberSize]{};

    std::string_view figureNumber() const { return {number, numberLength}; }
    std::uint64_t end() const { return offset + length; }
};

// A figure of the index with an earlier twin: the first earlier figure of its shape, and whether
// only its mirror image is that figure turned or moved.
struct FigureTwin {
    std::uint32_t figure = 0;  // the twin, by its place in the index
    std::uint32_t first = 0;   // the first figure of that shape, by its place in the index
    bool mirror = false;
    friend bool operator==(const FigureTwin&, const FigureTwin&) = default;
};

// What a file is: where it lives on disk, its size and its modification time. Two readings of
// one unchanged file are equal.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FigureIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The index as read from the file at `path` with `identity` (read = false: the file could not
    // be read, and the index is empty).
    // `twins`: the figures with an earlier twin, in index order.
    void assign(const std::filesystem::path& path, const FileIdentity& identity, bool read,
                std::vector<FigureIndexEntry> entries, std::vector<FigureTwin> twins = {});
    void clear();
    bool isRead() const { return read_; }
    const std::filesystem::path& path() const { return path_; }
    const FileIdentity& identity() const { return identity_; }

    const std::vector<FigureIndexEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    const FigureIndexEntry& operator[](std::size_t i) const { return entries_[i]; }
    // The first earlier figure of the shape of figure `i` and how, or null when it has none.
    const FigureTwin* twinOf(std::size_t i) const;
    // How many times a file has been read, for the tests of the reading policy.
    std::size_t reads() const { return reads_; }

    // The first figure, in library order, whose number starts with `prefix` (letters compared
    // regardless of case); npos when none does.
    std::size_t firstStartingWith(std::string_view prefix) const;
    // The number of figures whose tag line starts before `position`.
    std::size_t figuresBefore(std::uint64_t position) const;
    // The figure whose block ends exactly at `position` (the library file stands just behind a
    // figure it has loaded); npos when there is none.
    std::size_t figureEndingAt(std::uint64_t position) const;

private:
    std::filesystem::path path_;
    FileIdentity identity_;
    bool read_ = false;
    std::vector<FigureIndexEntry> entries_;
    std::vector<FigureTwin> twins_;
    std::size_t reads_ = 0;
};

}  // namespace kaldo
