/*
 * Builds the figure index by walking a library file from start to end, and goes back to that file
 * for description text at the stored offsets. A refresh compares the file's identity with the one
 * kept in the index and walks again only when path or identity differ. The offsets hold only for
 * the file as it was read, so figureIndexFileChanged is asked before they are used again.
 */
#include "library/FigureIndexFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "base/LineSplitter.h"
#include "library/LibraryReader.h"
#include "model/FigureShape.h"
#include "platform/OpenFiles.h"

namespace kaldo {

namespace {

// unique_ptr calls this only for a non-null pointer, so a file that did not open never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The cubes the block reader put in the grid (it stores nothing outside the block's levels and
// rows), or kTooLarge.
std::uint16_t cubesOf(const FigureBlock& block, const Figure& f) {
    // The marker keeps a refused figure apart from a block that simply has no cubes, which counts
    // 0.
    if (block.tooLarge) return FigureIndexEntry::kTooLarge;
    int cubes = 0;
    for (int l = 1; l <= f.levelCount; ++l)
        for (int r = 1; r <= f.rowCount; ++r)
            for (int c = 1; c <= kGridMax; ++c) cubes += f.grid.at(l, r, c) != 0;
    return static_cast<std::uint16_t>(cubes);
}

}  // namespace

bool readFileIdentity(const std::filesystem::path& path, FileIdentity& identity) {
    struct stat info {};
    // stat follows symbolic links, so a link has the identity of the file it leads to.
    if (::stat(path.c_str(), &info) != 0) return false;
    identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    return true;
}

bool readFigureIndex(const std::filesystem::path& path, std::vector<FigureIndexEntry>& entries,
                     const std::function<void()>& progress, std::vector<FigureTwin>* twinsFound) {
    // Both lists are emptied before the file is opened, so a failure leaves no figures of an
    // earlier reading.
    entries.clear();
    if (twinsFound) twinsFound->clear();
    // As next figure opens it: a pipe or a device is never waited for nor read without end.
    std::string error;
    File file(openRegularFile(path, error));
    if (!file) return false;
    LineSplitter lines(file.get());
    LibraryReader reader(lines);
    auto block = std::make_unique<FigureBlock>();
    auto figure = std::make_unique<Figure>();
    std::uint64_t lastProgress = 0;
    constexpr std::uint64_t kProgressBytes = 1 << 20;
    auto tick = [&] {
        // Calls are at least 1 MiB of file apart, however often tick runs: a file of 3.5 MiB gives
        // at most three.
        if (progress && lines.position() - lastProgress >= kProgressBytes) {
            lastProgress = lines.position();
            progress();
        }
    };
    // The shapes met so far, for each figure's earlier twin.
    ShapeGroups twins;
    std::size_t figures = 0;  // figures given to `twins`
    // Refused and empty figures are not given to the groups, so the two numberings drift apart: if
    // figure 1 of 0, 1, 2 is too large, placeOf holds 0, 2.
    std::vector<std::uint32_t> placeOf;  // the place in the index of each figure given to `twins`
    bool behindEnd = false;
    bool endLine = false;
    const LibraryReader::PassedLine passed = [&](std::string_view, bool isEnd) {
        endLine = isEnd;
        tick();
    };
    for (;;) {
        // Only this flag tells an end line from the end of the file when next returns false. Left
        // true from an earlier end line, it would keep the loop running at the end of the file.
        endLine = false;
        if (!reader.next(*block, *figure, {}, passed, tick)) {
            if (!endLine) break;  // the end of the file
            behindEnd = true;     // the figures behind "/SOMAEND" are listed, marked
            continue;
        }
        FigureIndexEntry entry;
        entry.offset = block->begin;
        entry.behindEnd = behindEnd;
        // At most 7 characters are kept, without a closing zero; numberLength marks where the
        // number ends.
        entry.numberLength = static_cast<std::uint8_t>(std::min(block->number.size(), FigureIndexEntry::kNumberSize));
        std::copy_n(block->number.begin(), entry.numberLength, entry.number);
        entry.cubes = cubesOf(*block, *figure);
        if (!block->tooLarge && entry.cubes > 0) {
            const std::size_t first = twins.add(shapeCells(figure->grid));
            // add answers with the first figure of the same shape, counted among those given. For
            // the third figure given, figures is 2: an answer of 2 means a new shape, 0 a twin of
            // the first.
            entry.earlierTwin = first != figures++;
            const auto place = static_cast<std::uint32_t>(entries.size());
            placeOf.push_back(place);
            if (entry.earlierTwin && twinsFound)
                twinsFound->push_back({place, placeOf[first],
                                       twinTransform(twins.last(), twins.shapeOfFirst(first)) == TwinTransform::Reflection});
        }
        // A block of 5 GiB is stored as 4294967295 bytes instead of wrapping round to 1 GiB.
        entry.length = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(block->end - block->begin, std::numeric_limits<std::uint32_t>::max()));
        entries.push_back(entry);
        tick();
    }
    return true;
}

bool refreshFigureIndex(FigureIndex& index, const std::filesystem::path& path, const std::function<void()>& progress) {
    FileIdentity identity;
    if (!readFileIdentity(path, identity)) {
        index.clear();
        return false;
    }
    if (index.isRead() && path == index.path() && identity == index.identity()) return true;
    std::vector<FigureIndexEntry> entries;
    std::vector<FigureTwin> twins;
    // The identity was taken before this reading, so a file that grows meanwhile no longer matches
    // it and is read again at the next refresh.
    const bool read = readFigureIndex(path, entries, progress, &twins);
    index.assign(path, identity, read, std::move(entries), std::move(twins));
    return read;
}

bool figureIndexFileChanged(const FigureIndex& index) {
    FileIdentity now;
    // An index that was never read counts as changed, and its path is then not looked up.
    return !index.isRead() || !readFileIdentity(index.path(), now) || !(now == index.identity());
}

std::vector<std::string> figureDescriptions(const FigureIndex& index, std::size_t first, std::size_t count,
                                            std::size_t width, DescriptionLines which) {
    std::vector<std::string> texts;
    std::string error;
    File file(index.isRead() ? openRegularFile(index.path(), error) : nullptr);
    LineSplitter lines(file.get());
    std::string line;
    for (std::size_t i = first; i < index.size() && i < first + count; ++i) {
        // Each figure gets a text, empty if the file or its lines cannot be read, so that texts[k]
        // belongs to figure first + k.
        std::string text;
        // The tag line, then the lines behind it: descriptions while they hold a ";".
        if (file && lines.seek(index[i].offset) && lines.next(line)) {
            while (text.size() < width && lines.next(line)) {
                const std::size_t semicolon = line.find(';');
                // The first line without a ";" ends the description, even if a later line has one.
                if (semicolon == std::string::npos) break;
                std::string_view part = std::string_view(line).substr(semicolon + 1);
                // Lines are joined by one blank: "; A cube " and ";  in blue" give " A cube in
                // blue". A further line holding only blanks adds nothing.
                if (!text.empty()) {
                    part.remove_prefix(std::min(part.find_first_not_of(' '), part.size()));
                    if (part.empty()) continue;
                    while (!text.empty() && text.back() == ' ') text.pop_back();
                    text += ' ';
                }
                text += part;
                // This stops after the first line with a ";", even when nothing stands behind it.
                if (which == DescriptionLines::First) break;
            }
            if (text.size() > width) text.resize(width);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace kaldo
