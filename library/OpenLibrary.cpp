/*
 * Keeps track of a position in a library file across readings and finds it again when the file was
 * closed, moved or changed in between. A LibraryReading takes its lines from linesAtStanding,
 * which first compares the file's identity and then reopens and seeks where needed; its destructor
 * calls stoppedAt, which records offset, block and identity for the next check. How the last
 * search ended is kept apart in lastSearch_, so closing or reopening alone does not alter it.
 * Index lookups start from the same recorded offset.
 */
#include "library/OpenLibrary.h"

#include <memory>

#include "library/FigureIndexFile.h"
#include "library/LibraryName.h"
#include "model/Figure.h"
#include "model/FigureTag.h"
#include "platform/OpenFiles.h"

namespace kaldo {

LibraryReading::LibraryReading(OpenLibrary& library) : library_(library), lines_(library.linesAtStanding()) {
    if (lines_ != nullptr) reader_.emplace(*lines_);
}

LibraryReading::~LibraryReading() {
    // The caller's block is read here, so it must outlive the reading. Without lines nothing was
    // read and the recorded standing stays.
    if (lines_ != nullptr) library_.stoppedAt(last_);
}

bool LibraryReading::next(FigureBlock& block, Figure& figure, std::string_view tag,
                          const LibraryReader::PassedLine& passed, const std::function<void()>& rowProgress) {
    if (!reader_) return false;
    const bool found = reader_->next(block, figure, tag, passed, rowProgress);
    // A failed search forgets the earlier block, since the file has moved on from it: behindBlock
    // is then false, and a changed file sends the library to its start.
    last_ = found ? &block : nullptr;
    return found;
}

OpenLibrary::OpenLibrary(OpenFiles& files) : files_(files) {}

bool OpenLibrary::open(const std::string& name) {
    name_ = name;
    if (!files_.openForReading(kLibraryFile, fileName())) {
        error_ = files_.lastError();
        close();
        return false;
    }
    error_.clear();
    stoppedAt(nullptr);  // at the start
    return true;
}

bool OpenLibrary::openInItsOwnCase(const std::string& name) {
    const std::string found = files_.resolve(libraryFileName(name));
    // For "nosol" resolved to "NOSOL.HTM", 9 characters exceed 5, so the last 4 are cut and
    // "NOSOL" is opened.
    return open(found.size() > name.size() ? found.substr(0, found.size() - kLibraryExtension.size()) : name);
}

std::string OpenLibrary::fileNameOnDisk() const { return files_.resolve(fileName()); }

std::filesystem::path OpenLibrary::path() const { return files_.diskPath(fileName()); }

void OpenLibrary::startAgain() {
    files_.close(kLibraryFile);
    files_.openForReading(kLibraryFile, fileName());
    // The opening's result is not tested, because stoppedAt asks isOpen itself and marks the
    // library closed on failure.
    stoppedAt(nullptr);
}

void OpenLibrary::close() {
    files_.close(kLibraryFile);
    closed_ = true;
    readFrom_ = blockBegin_ = blockEnd_ = 0;
    tagLine_.clear();
}

void OpenLibrary::ranPastTheEnd() {
    lastSearch_ = LibraryStanding::BehindTheEnd;
    startAgain();
}

bool OpenLibrary::leaveTheEnd() {
    if (lastSearch_ != LibraryStanding::BehindTheEnd) return false;
    lastSearch_ = LibraryStanding::Found;
    return true;
}

void OpenLibrary::readHead(const std::function<void(LineSplitter*)>& read) {
    // A library that cannot be opened again lists as an empty one; the search then finds nothing.
    files_.openForReading(kLibraryFile, fileName());
    read(files_.lines(kLibraryFile));
    stoppedAt(nullptr);
}

bool OpenLibrary::find(std::string_view tag, FigureBlock& block, Figure& figure, const std::function<void()>& keepAlive) {
    bool found = false;
    {
        // The inner scope ends the reading before the result is noted, so its destructor has
        // already recorded the offset and block.
        LibraryReading reading(*this);
        found = reading.next(
            block, figure, tag, [&keepAlive](std::string_view, bool endLine) { if (!endLine && keepAlive) keepAlive(); },
            keepAlive);
    }
    lastSearch_ = found ? LibraryStanding::Found : LibraryStanding::NotFound;
    return found;
}

int OpenLibrary::figureCount() {
    LineSplitter* lines = files_.lines(kLibraryFile);
    if (lines == nullptr) return 0;
    const std::uint64_t at = lines->position();
    if (!lines->seek(0)) return 0;
    const int count = countLibraryFigures(*lines);
    // Back to the old offset, since linesAtStanding compares the file's position with readFrom_
    // and would otherwise reopen the file.
    lines->seek(at);
    return count;
}

bool OpenLibrary::refreshIndex(const std::function<void()>& progress) {
    return refreshFigureIndex(index_, files_.diskPath(fileNameOnDisk()), progress);
}

bool OpenLibrary::indexChanged() const { return figureIndexFileChanged(index_); }

std::size_t OpenLibrary::figureLoaded() const {
    if (closed_ || lastSearch_ != LibraryStanding::Found) return npos;
    return index_.figureEndingAt(readFrom_);
}

std::size_t OpenLibrary::figureBefore() const {
    if (index_.size() == 0) return npos;
    if (lastSearch_ == LibraryStanding::BehindTheEnd) return index_.size() - 1;
    if (closed_) return npos;
    // Figures count from 0: with figure 3 loaded the answer is 2, with figure 0 there is none.
    // With none loaded, three figures before readFrom_ give 2.
    if (const std::size_t loaded = figureLoaded(); loaded != npos) return loaded > 0 ? loaded - 1 : npos;
    const std::size_t before = index_.figuresBefore(readFrom_);
    return before > 0 ? before - 1 : npos;
}

bool OpenLibrary::loadIndexed(const FigureIndexEntry& entry, FigureBlock& block, Figure& figure,
                              const std::function<void()>& keepAlive) {
    files_.close(kLibraryFile);
    std::string line;
    // Each step runs only if the one before succeeded. Reading the tag line leaves the file just
    // behind it, where readBlock has to start.
    const bool atTag = files_.openForReading(kLibraryFile, fileName()) && files_.seek(kLibraryFile, entry.offset) &&
                       files_.readLine(kLibraryFile, line) && isTagLine(line);
    if (!atTag) {
        stoppedAt(nullptr);
        lastSearch_ = LibraryStanding::NotFound;
        return false;
    }
    readBlock(*files_.lines(kLibraryFile), line, entry.offset, block, figure, keepAlive);
    stoppedAt(&block);
    lastSearch_ = LibraryStanding::Found;
    return true;
}

void OpenLibrary::followFileChanges() {
    if (!closed_) followFileChanges(files_.diskPath(fileName()));
}

void OpenLibrary::followFileChanges(const std::filesystem::path& path) {
    FileIdentity now;
    readFileIdentity(path, now);
    if (now == file_) return;
    files_.close(kLibraryFile);
    FigureBlock block;
    // behindBlock and findBlockAgain still need the old offsets and tag line, so stoppedAt, which
    // overwrites them, must come after. A block recorded as 100 to 250 qualifies only while
    // readFrom_ is 250.
    if (files_.openForReading(kLibraryFile, fileName()) && behindBlock() && findBlockAgain(block)) {
        stoppedAt(&block);
        return;
    }
    startAgain();
}

LineSplitter* OpenLibrary::linesAtStanding() {
    if (closed_) return nullptr;
    // The name is looked for once: the check and the test below take the same path.
    const std::filesystem::path path = files_.diskPath(fileName());
    // Must come before the position test, because it may move readFrom_ or close the library.
    followFileChanges(path);
    if (closed_) return nullptr;
    const bool there = files_.isOpen(kLibraryFile) && files_.path(kLibraryFile) == path &&
                       files_.position(kLibraryFile) == readFrom_;
    if (!there) {
        files_.close(kLibraryFile);
        if (!files_.openForReading(kLibraryFile, fileName()) || !files_.seek(kLibraryFile, readFrom_)) {
            close();
            return nullptr;
        }
    }
    return files_.lines(kLibraryFile);
}

void OpenLibrary::stoppedAt(const FigureBlock* block) {
    closed_ = !files_.isOpen(kLibraryFile);
    readFrom_ = closed_ ? 0 : files_.position(kLibraryFile);
    blockBegin_ = blockEnd_ = 0;
    tagLine_.clear();
    if (block != nullptr && !closed_) {
        blockBegin_ = block->begin;
        blockEnd_ = block->end;
        tagLine_ = block->tagLine;
    }
    file_ = {};
    if (!closed_) readFileIdentity(files_.path(kLibraryFile), file_);
}

// The block last read, found again in the changed library file (open at its start): where it was
// when its tag line still starts there, else the first block with that tag line, behind the end
// line too. The library file then stands just behind it; false when none is found.
bool OpenLibrary::findBlockAgain(FigureBlock& block) {
    LineSplitter* lines = files_.lines(kLibraryFile);
    if (lines == nullptr) return false;
    auto scratch = std::make_unique<Figure>();  // the program's figure stays as it is
    std::string line;
    // Trying the old offset first matters when several blocks share a tag line: the one at the
    // same place wins over an earlier twin.
    if (lines->seek(blockBegin_) && lines->next(line) && line == tagLine_) {
        readBlock(*lines, line, blockBegin_, block, *scratch);
        return true;
    }
    if (!lines->seek(0)) return false;
    LibraryReader reader(*lines);
    bool endLine = false;
    const LibraryReader::PassedLine passed = [&endLine](std::string_view, bool isEnd) { endLine = isEnd; };
    for (;;) {
        // Reset each round, because at the end of the bytes `passed` may not be called at all: a
        // true left from an end line would keep the loop going forever. When next fails at an end
        // line, the search goes on behind it.
        endLine = false;
        if (reader.next(block, *scratch, {}, passed)) {
            if (block.tagLine == tagLine_) return true;
        } else if (!endLine) {
            return false;
        }
    }
}

}  // namespace kaldo
