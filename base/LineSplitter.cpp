/*
 * Cuts bytes from memory or a file into lines, holding one chunk of a file at a time. next and
 * atEnd refill the chunk when it is used up, and seek drops it. The position counts each byte
 * passed, including line ends and the cut part of overlong lines.
 */
#include "base/LineSplitter.h"

#include <sys/types.h>

#include <algorithm>

namespace kaldo {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

// Overwrites the previous chunk, so it may be called only once that is used up.
bool LineSplitter::fill() {
    if (file_ == nullptr) return false;  // bytes in memory: all of them are there from the start
    if (!chunk_) chunk_.reset(new char[kChunk]);  // not filled: a short file touches a page or two
    const std::size_t got = std::fread(chunk_.get(), 1, kChunk, file_);
    bytes_ = std::string_view(chunk_.get(), got);
    begin_ = 0;
    end_ = got;
    return got > 0;
}

int LineSplitter::peek() {
    if (begin_ == end_ && !fill()) return EOF;
    // The cast keeps byte 0xFF at 255, apart from EOF.
    return static_cast<unsigned char>(bytes_[begin_]);
}

bool LineSplitter::atEnd() { return peek() == EOF; }

bool LineSplitter::next(std::string& line) {
    line.clear();
    const std::uint64_t start = at_;
    for (;;) {
        if (begin_ == end_ && !fill()) return at_ != start;  // the last line has no line end
        const char* from = bytes_.data() + begin_;
        const char* to = bytes_.data() + end_;
        const char* stop = from;
        while (stop != to && *stop != '\n' && *stop != '\r') ++stop;
        const std::size_t length = static_cast<std::size_t>(stop - from);
        const std::size_t room = kMaxLine - std::min(line.size(), kMaxLine);
        line.append(from, std::min(length, room));
        begin_ += length;
        at_ += length;
        if (stop == to) continue;
        const char lineEnd = *stop;
        ++begin_;
        ++at_;
        // peek may load the next chunk, so a CR LF split between chunks still ends one line. That
        // overwrites what stop points to, hence the copy in lineEnd.
        if (lineEnd == '\r' && peek() == '\n') {
            ++begin_;
            ++at_;
        }
        return true;
    }
}

bool LineSplitter::seek(std::uint64_t offset) {
    if (file_ == nullptr) {
        if (offset > end_) return false;
        begin_ = static_cast<std::size_t>(offset);
        at_ = offset;
        return true;
    }
    begin_ = end_ = 0;
    bytes_ = {};
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    at_ = offset;
    return true;
}

}  // namespace kaldo
