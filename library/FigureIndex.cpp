/*
 * Holds the result of one reading of a library file and answers lookups in it without touching the
 * file. The binary searches trust the order they are given: entries by ascending offset, twins by
 * ascending figure. Whatever fills the index through assign must keep both orders.
 */
#include "library/FigureIndex.h"

#include <algorithm>

#include "base/AsciiCase.h"

namespace kaldo {

static_assert(sizeof(FigureIndexEntry) <= 24, "a figure of the index stays within 24 bytes");

void FigureIndex::assign(const std::filesystem::path& path, const FileIdentity& identity, bool read,
                         std::vector<FigureIndexEntry> entries, std::vector<FigureTwin> twins) {
    ++reads_;
    path_ = path;
    identity_ = identity;
    read_ = read;
    entries_ = std::move(entries);
    twins_ = std::move(twins);
    // A failed reading may hand over the figures met before it failed; they are dropped, so an
    // unread index is empty.
    if (!read_) {
        entries_.clear();
        twins_.clear();
    }
    entries_.shrink_to_fit();
    twins_.shrink_to_fit();
}

// Path, identity and the reading count stay; read_ being false is enough to make the next refresh
// read again.
void FigureIndex::clear() {
    read_ = false;
    entries_.clear();
    entries_.shrink_to_fit();
    twins_.clear();
    twins_.shrink_to_fit();
}

const FigureTwin* FigureIndex::twinOf(std::size_t i) const {
    const auto it = std::lower_bound(twins_.begin(), twins_.end(), i,
                                     [](const FigureTwin& t, std::size_t k) { return t.figure < k; });
    // With twins for figures 3 and 8, asking for 5 stops at 8, which is not 5: null.
    return it != twins_.end() && it->figure == i ? &*it : nullptr;
}

std::size_t FigureIndex::firstStartingWith(std::string_view prefix) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (startsIgnoringCase(entries_[i].figureNumber(), prefix)) return i;
    return npos;
}

std::size_t FigureIndex::figuresBefore(std::uint64_t position) const {
    // A figure starting exactly at the position is not counted: offsets 0, 100 and 250 with
    // position 100 give 1.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), position,
                                     [](const FigureIndexEntry& e, std::uint64_t p) { return e.offset < p; });
    return static_cast<std::size_t>(it - entries_.begin());
}

std::size_t FigureIndex::figureEndingAt(std::uint64_t position) const {
    const std::size_t before = figuresBefore(position);
    if (before == 0) return npos;
    return entries_[before - 1].end() == position ? before - 1 : npos;
}

}  // namespace kaldo
