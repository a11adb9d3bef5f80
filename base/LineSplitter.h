#pragma once
// The lines of a library as every reader of the program takes them: CR LF, LF or CR ends a line;
// a line keeps its first kMaxLine characters and the rest is read past. Read from bytes in memory
// or from a file in chunks, from where it stands.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kaldo {

class LineSplitter {
public:
    static constexpr std::size_t kMaxLine = 16u << 20;

    explicit LineSplitter(std::string_view bytes) : bytes_(bytes), end_(bytes.size()) {}
    // Reads `file` (not owned) from where it stands; position() counts from there.
    explicit LineSplitter(std::FILE* file, std::uint64_t at = 0) : file_(file), at_(at) {}

    // The next line without its line end; false at the end of the bytes.
    bool next(std::string& line);
    bool atEnd();
    // Bytes taken so far: where the next line starts.
    std::uint64_t position() const { return at_; }
    // Moves to `offset` from the start of the bytes or of the file; false when it cannot.
    bool seek(std::uint64_t offset);

private:
    bool fill();
    int peek();

    std::FILE* file_ = nullptr;
    std::string_view bytes_;  // the bytes, or the chunk read from the file
    std::unique_ptr<char[]> chunk_;  // made on the first read, left unfilled: a short file touches little
    std::size_t begin_ = 0;   // in bytes_
    std::size_t end_ = 0;
    std::uint64_t at_ = 0;
};

}  // namespace kaldo
