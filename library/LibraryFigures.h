#pragma once
// The figures of a library one after another, in the order the next-figure key meets them, read
// through the open library as the keys read it (for the command-line modes): no console, no
// display.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "library/LibraryReader.h"
#include "library/OpenLibrary.h"
#include "model/Figure.h"
#include "platform/OpenFiles.h"

namespace kaldo {

// What next() reads of a block beside its number and grid.
struct FigureDetails {
    std::string description;  // the text behind the ";" of the first description line, as read
    bool tooLarge = false;    // the block was too large for the grid (which is then empty)
};

class LibraryFigures {
public:
    explicit LibraryFigures(const std::filesystem::path& folder = ".");  // the library's folder
    ~LibraryFigures();
    LibraryFigures(const LibraryFigures&) = delete;
    LibraryFigures& operator=(const LibraryFigures&) = delete;

    // Opens NAME.HTM (NAME may carry its ".HTM"; a name that differs in case matches as at the
    // library prompt). False with the reason in error() when it cannot be read.
    bool open(const std::string& libraryName);
    // The next figure: its number and its grid (empty when it was too large to load). False at
    // the end of the library or at its "/SOMAEND" line. `details`, when given, gets what else
    // the block says.
    bool next(std::string& number, Grid& figure, FigureDetails* details = nullptr);
    // The figure that the new-figure key finds for NUMBER (typed case-blind), from the start of
    // the library. False when there is none.
    bool find(const std::string& number, Grid& figure);
    // The library's name without ".HTM", and the figures its tag lines promise (for a progress bar).
    const std::string& name() const { return library_.name(); }
    // The file read, as found on the disk (empty before open()).
    const std::filesystem::path& file() const { return file_; }
    int figureCount() const { return figureCount_; }
    const std::string& error() const { return error_; }

private:
    OpenFiles files_;
    OpenLibrary library_;
    std::unique_ptr<FigureBlock> block_;
    std::unique_ptr<Figure> figure_;  // large (a grid): kept off the stack
    std::unique_ptr<LibraryReading> reading_;  // on from the start, or from the figure found
    std::filesystem::path file_;
    std::string error_;
    int figureCount_ = 0;
};

// The figure a command-line mode is given by its library and number (--solutions NAME NUMBER and
// the like): opens NAME.HTM into `library` and finds NUMBER, typed case-blind, as the new-figure
// key does; `number` gets it as looked for (upper case). False after one line on `messages` when
// the library cannot be read or holds no such figure (the mode then exits with code 2).
bool findGivenFigure(LibraryFigures& library, const std::string& libraryName, const std::string& typedNumber,
                     std::string& number, Grid& figure, std::ostream& messages);

// "figure NUMBER of NAME.HTM", as the command-line modes' messages name a figure (in UTF-8).
std::string figureOfLibrary(std::string_view number, const LibraryFigures& library);

}  // namespace kaldo
