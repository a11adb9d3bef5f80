// libFuzzer target for the library reader: the input is a figure library. A fresh program on a
// headless display lists its head, then loads every block with next figure, then asks for figure
// 1 by number. Every loaded figure must lie inside the grid, every figure that counts as loaded
// must read back the same after its rows have been written, and the figure index must list the
// very figures next figure loads, with their numbers, cube counts and block ends.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/FigureIndexFile.h"
#include "library/FigureIndex.h"
#include "library/FigureSelection.h"
#include "library/LibraryFormat.h"
#include "library/LibraryReader.h"
#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "screen/Frame.h"
#include "shell/Program.h"

namespace {

using namespace kaldo;

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaldo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void removeScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder(), ec);
}

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// A fresh program on a headless display that types `keys`, its files in the scratch folder.
struct Headless {
    explicit Headless(const std::string& keys)
        : display(script(keys), scratchFolder()), console(display, scratchFolder()),
          program(std::make_unique<Program>(console)) {
        setUpScreen(console.picture);
    }
    static KeyScript script(const std::string& keys) {
        ScriptError error;
        auto parsed = parseKeyScript(keys, error);
        require(parsed.has_value());
        return *parsed;
    }
    ScriptDisplay display;
    Console console;
    std::unique_ptr<Program> program;
};

void checkInsideTheGrid(const LoadedFigure& figure) {
    require(figure.levelCount >= 0 && figure.levelCount <= kGridMax);
    require(figure.rowCount >= 0 && figure.rowCount <= kGridMax);
    require(figure.columnCount >= 0 && figure.columnCount <= kGridMax);
    require(figure.figureNumber.size() <= 7);
    for (int a = 0; a < kGridSize; ++a)
        for (int b = 0; b < kGridSize; ++b)
            for (int edge : {0, kGridSize - 1}) {
                require(figure.grid.at(edge, a, b) == 0);
                require(figure.grid.at(a, edge, b) == 0);
                require(figure.grid.at(a, b, edge) == 0);
            }
}

// Writes the loaded figure as a block of its own and reads it back in a second program.
void checkRoundTrip(Program& program) {
    const LoadedFigure& figure = program.figure;
    OpenFiles& files = program.files;
    require(files.create(kSaveFile, "ROUND.HTM"));
    files.writeLine(kSaveFile, "/SOMAR");
    require(writeRows(program.files, kSaveFile, program.figure, false));
    files.writeLine(kSaveFile, "---");
    require(files.close(kSaveFile));

    Headless back("");
    require(back.program->library.open("ROUND"));
    Program& backProgram = *back.program;
    const LoadedFigure& b = backProgram.figure;
    require(findFigure(backProgram.text, backProgram.keys, backProgram.library, backProgram.figure, "") ==
            LibraryStanding::Found);
    require(b.levelCount == figure.levelCount && b.rowCount == figure.rowCount && b.columnCount == figure.columnCount);
    for (int l = 1; l <= kGridMax; ++l)
        for (int r = 1; r <= kGridMax; ++r)
            for (int c = 1; c <= kGridMax; ++c) {
                const bool inside = l <= figure.levelCount && r <= figure.rowCount && c <= figure.columnCount;
                require(b.grid.at(l, r, c) == (inside ? figure.grid.at(l, r, c) : 0));
            }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratchFolder();
    atexit(removeScratchFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(scratchFolder() / "FUZZ.HTM", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Headless h("1{Enter}");
    Program& program = *h.program;
    FigureScreen screen = program.screen();
    LoadedFigure& figure = program.figure;
    OpenLibrary& open = program.library;
    try {
        require(open.open("FUZZ"));
        drawFrame(h.console.text);
        h.console.text.locate(3, 1);
        open.readHead([&](LineSplitter* lines) { headListing(program.text, lines, open.fileName()); });
        require(h.console.text.cursorRow() <= 23);

        // Every block from the start: the first ones with next figure as the user sees them,
        // the rest with the figure search alone (drawing each would only slow the fuzzer).
        std::vector<FigureIndexEntry> index;
        require(readFigureIndex(scratchFolder() / "FUZZ.HTM", index));
        std::size_t loaded = 0;
        bool indexed = true;  // the figures the index lists: those before the first end
        open.startAgain();
        int roundTrips = 0;
        for (std::size_t steps = 0;; ++steps) {
            require(steps <= size + 1);  // each figure takes at least one line
            if (steps < 2) {
                nextFigure(screen, open, figure);
            } else {
                if (findFigure(program.text, program.keys, open, figure, "") == LibraryStanding::NotFound) {
                    indexed = false;  // behind an end marker the search below reads on
                    nextFigure(screen, open, figure);  // the end: messages, library reopened
                }
            }
            checkInsideTheGrid(figure);
            if (open.lastSearch() == LibraryStanding::BehindTheEnd) break;
            require(open.lastSearch() == LibraryStanding::Found);
            if (indexed) {
                require(loaded < index.size());
                const FigureIndexEntry& entry = index[loaded++];
                require(entry.figureNumber() == figure.figureNumber);
                require(entry.end() == open.readFrom());
                long cubes = 0;
                for (int l = 1; l <= kGridMax; ++l)
                    for (int r = 1; r <= kGridMax; ++r)
                        for (int c = 1; c <= kGridMax; ++c) cubes += figure.grid.at(l, r, c) != 0;
                require(entry.cubes == FigureIndexEntry::kTooLarge ? cubes == 0 : entry.cubes == cubes);
            }
            if (figure.figureLoaded() && roundTrips < 4) {
                ++roundTrips;
                checkRoundTrip(program);
            }
        }
        std::size_t beforeTheEnd = 0;
        while (beforeTheEnd < index.size() && !index[beforeTheEnd].behindEnd) ++beforeTheEnd;
        require(loaded == beforeTheEnd);
        for (std::size_t i = beforeTheEnd; i < index.size(); ++i) require(index[i].behindEnd);

        // The library reader over the bytes alone meets the same blocks at the same places.
        LineSplitter bytes(std::string_view(reinterpret_cast<const char*>(data), size));
        LibraryReader reader(bytes);
        FigureBlock block;
        auto readInto = std::make_unique<Figure>();
        std::uint64_t lastEnd = 0;
        std::size_t read = 0;
        for (std::size_t i = 0; reader.next(block, *readInto); ++i) {
            require(i < beforeTheEnd);
            require(block.between == lastEnd && block.begin >= block.between && block.end > block.begin);
            require(block.begin == index[i].offset && block.end == index[i].end() && std::string_view(block.number).substr(0, FigureIndexEntry::kNumberSize) == index[i].figureNumber());
            lastEnd = block.end;
            ++read;
        }
        require(read == beforeTheEnd);
        // Past the end the library starts again: the first figure follows.
        nextFigure(screen, open, figure);
        checkInsideTheGrid(figure);

        newFigure(screen, open, figure);
        checkInsideTheGrid(figure);
        require(open.lastSearch() == LibraryStanding::Found || open.lastSearch() == LibraryStanding::NotFound);
    } catch (const ProgramEnd&) {
        __builtin_trap();  // nothing here waits for more keys than the script has
    }
    return 0;
}
