#pragma once
// The figure and the values every subsystem shares.
#include <cstdint>
#include <string>

#include "model/Figure.h"
#include "platform/NumberedFiles.h"

namespace kaldo {

// How the last search for a figure of the library ended.
enum class FigureLookup : std::uint8_t {
    Found,
    NotFound,    // the library ended before the figure
    RanPastLast  // "next figure" went past the last figure of the library
};

struct SharedState : Figure {
    std::string libraryName;
    FigureLookup lookup = FigureLookup::Found;  // how the last figure search ended
    bool singleColour = false;                  // every cube in one colour
    bool solved = false;                        // the last solve found a solution
};

// The files by their role.
inline constexpr FileHandle kLibraryFile = FileHandle::Library;
inline constexpr FileHandle kSaveFile = FileHandle::Save;
inline constexpr FileHandle kReportFile = FileHandle::Report;

}  // namespace kaldo
