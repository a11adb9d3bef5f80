/*
 * Reads figures out of one library file, block by block, into a buffer pair that the calls share.
 * A successful open settles the name and counts the figures; after it, next goes on from the
 * current reading place, while find starts again from the top and so moves that place.
 * findGivenFigure joins open and find for callers that want one figure and a message when it is
 * not there.
 */
#include "modes/LibraryFigures.h"

#include <filesystem>
#include <ostream>

#include "base/AsciiCase.h"
#include "base/Cp437.h"
#include "library/LibraryName.h"

namespace kaldo {

LibraryFigures::LibraryFigures(const std::filesystem::path& folder)
    : files_(folder), block_(std::make_unique<FigureBlock>()), figure_(std::make_unique<Figure>()) {}

LibraryFigures::~LibraryFigures() { files_.closeAll(); }

bool LibraryFigures::open(const std::string& libraryName) {
    // Messages and the files made from the name name the library actually read: "counts" may
    // open COUNTS.HTM.
    const std::string typed = libraryBaseName(libraryName);
    const std::string found = files_.resolve(typed + ".HTM");
    // The last four characters, the extension, are cut from the resolved name: "counts" resolved
    // to "COUNTS.HTM" (10 characters against 6) gives "COUNTS". A result no longer than the typed
    // name leaves that name in use.
    name_ = found.size() > typed.size() ? found.substr(0, found.size() - 4) : typed;
    if (!files_.openForReading(kLibraryFile, name_ + ".HTM")) {
        // A folder, a device or a pipe is refused there (it might never end): "not a regular file".
        error_ = "cannot read the library " + diskName(name_) + ".HTM: " + files_.lastError();
        return false;
    }
    file_ = files_.path(kLibraryFile);
    figureCount_ = countLibraryFigures(file_);
    return true;
}

bool LibraryFigures::next(std::string& number, Grid& figure, FigureDetails* details) {
    LineSplitter* lines = files_.lines(kLibraryFile);
    if (lines == nullptr || !LibraryReader(*lines).next(*block_, *figure_)) return false;
    number = block_->number;
    figure = figure_->grid;
    if (details != nullptr) {
        details->description.clear();
        if (!block_->descriptions.empty()) {
            const std::string& first = block_->descriptions.front();
            // Keeps the text up to and including the first semicolon. Without one, npos + 1 wraps
            // to 0 and the description stays empty.
            details->description.assign(first, first.find(';') + 1);
        }
        details->tooLarge = block_->tooLarge;
    }
    return true;
}

// Closing and reopening puts the search at the file's start, wherever earlier reading stopped. A
// later next() goes on behind the figure found here.
bool LibraryFigures::find(const std::string& number, Grid& figure) {
    files_.close(kLibraryFile);
    if (!files_.openForReading(kLibraryFile, name_ + ".HTM")) return false;
    LineSplitter* lines = files_.lines(kLibraryFile);
    if (lines == nullptr || !LibraryReader(*lines).next(*block_, *figure_, upperCase(number))) return false;
    figure = figure_->grid;
    return true;
}

bool findGivenFigure(LibraryFigures& library, const std::string& libraryName, const std::string& typedNumber,
                     std::string& number, Grid& figure, std::ostream& messages) {
    number = upperCase(typedNumber);
    if (!library.open(libraryName)) {
        messages << "kaldo: " << library.error() << "\n";
        return false;
    }
    if (number.empty() || !library.find(number, figure)) {
        messages << "kaldo: there is no figure " << toUtf8(number) << " in " << diskName(library.name()) << ".HTM\n";
        return false;
    }
    return true;
}

std::string figureOfLibrary(std::string_view number, const LibraryFigures& library) {
    return "figure " + toUtf8(number) + " of " + diskName(library.name()) + ".HTM";
}

}  // namespace kaldo
