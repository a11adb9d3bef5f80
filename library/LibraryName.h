#pragma once
// A library's name and its file: NAME is the library, NAME.HTM its file. What the command-line
// modes need of a library before reading it: the name as typed without its ".HTM", and how many
// figures its tag lines promise (for a progress bar).
#include <filesystem>
#include <string>
#include <string_view>

#include "base/LineSplitter.h"

namespace kaldo {

inline constexpr std::string_view kLibraryExtension = ".HTM";

// The file of the library NAME: NAME.HTM.
inline std::string libraryFileName(std::string_view name) {
    std::string file(name);
    file += kLibraryExtension;
    return file;
}

// NAME without a trailing ".HTM" (in any case).
std::string libraryBaseName(const std::string& name);

// The figures the reader will meet: the lines that hold "/SOMA" before the one that holds
// "/SOMAEND", counted in a quick pass over the file's lines as the reader splits them. 0 when the
// file cannot be read.
int countLibraryFigures(const std::filesystem::path& path);
// The same, counted on `lines` from where they stand.
int countLibraryFigures(LineSplitter& lines);

}  // namespace kaldo
