#pragma once
// The library reader: figure blocks out of a library's lines, in library order, as next figure
// meets them. Knows no console and no display; the screens show what it returns.
//
// A block is a tag line (a line holding "/SOMA"), its description lines (lines holding ";"), its
// row lines (from the first line without ";" up to the first line without "/", the end line) for
// each level from the highest down, "/" and that level's cells ("1" to "9" a cube; ".", "0", "-",
// "#" empty; any other character is skipped).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineSplitter.h"
#include "model/Figure.h"

namespace kaldo {

// What the reader says of a block; its grid and counts go into the caller's Figure (a grid is
// large, and the program's figure is read into where it is kept).
struct FigureBlock {
    std::string tagLine;                    // the line the block starts with
    std::string number;                     // the figure number from the tag line
    std::vector<std::string> descriptions;  // the description lines as they stand, ";" and all
    bool tooLarge = false;                  // more than 16 levels, rows or columns
    std::uint64_t between = 0;              // where the lines before the tag line start
    std::uint64_t begin = 0;                // the first byte of the tag line
    std::uint64_t end = 0;                  // just behind the end line (or the end of the bytes)
};

// The block behind `tagLine`, read from `lines`, which stand just behind it; `begin` is where the
// tag line started. Its number, grid and counts go into `figure` (an empty grid when too large).
// `progress` is called for every row line (a long block takes time).
void readBlock(LineSplitter& lines, std::string_view tagLine, std::uint64_t begin, FigureBlock& block,
               Figure& figure, const std::function<void()>& progress = {});

// The blocks of a library from where its lines stand.
class LibraryReader {
public:
    explicit LibraryReader(LineSplitter& lines) : lines_(lines) {}

    // Each line read on the way to a tag line, with whether it is the "/SOMAEND" line that ends
    // the search.
    using PassedLine = std::function<void(std::string_view line, bool endLine)>;

    // Reads on to the next tag line that holds "/SOMA" + `text` and reads its block (the grid into
    // `figure`, which is left alone when there is none). False at the
    // end of the bytes or at a line holding "/SOMAEND" (which is then read). `passed` sees every
    // line read before the tag line; `rowProgress` is called for every row line.
    bool next(FigureBlock& block, Figure& figure, std::string_view text = {}, const PassedLine& passed = {},
              const std::function<void()>& rowProgress = {});

private:
    LineSplitter& lines_;
    std::string line_;
};

}  // namespace kaldo
