/*
 * Opens a library by name and hands out its figures one by one or by number. A successful open
 * makes the reading that next goes on with; find replaces it with one from the start, so a next
 * after it goes on behind the figure found. Both fill the same block_ and figure_, then copy the
 * grid out to the caller.
 */
#include "library/LibraryFigures.h"

#include <filesystem>
#include <ostream>

#include "base/AsciiCase.h"
#include "base/Cp437.h"
#include "base/ShownName.h"
#include "library/LibraryName.h"

namespace kaldo {

LibraryFigures::LibraryFigures(const std::filesystem::path& folder)
    : files_(folder), library_(files_), block_(std::make_unique<FigureBlock>()), figure_(std::make_unique<Figure>()) {}

LibraryFigures::~LibraryFigures() {
    // The reading is made on library_, so it goes before the files are closed.
    reading_.reset();
    files_.closeAll();
}

bool LibraryFigures::open(const std::string& libraryName) {
    // Messages and the files made from the name name the library actually read: "counts" may
    // open COUNTS.HTM.
    reading_.reset();
    // When this fails, reading_ stays null and next returns false, while file_ and figureCount_
    // keep their earlier values.
    if (!library_.openInItsOwnCase(libraryBaseName(libraryName))) {
        // A folder, a device or a pipe is refused there (it might never end): "not a regular file".
        error_ = "cannot read the library " + shownName(diskName(libraryFileName(library_.name()))) + ": " + library_.error();
        return false;
    }
    file_ = library_.path();
    figureCount_ = library_.figureCount();
    reading_ = std::make_unique<LibraryReading>(library_);
    return true;
}

bool LibraryFigures::next(std::string& number, Grid& figure, FigureDetails* details) {
    if (!reading_ || !reading_->next(*block_, *figure_)) return false;
    number = block_->number;
    figure = figure_->grid;
    if (details != nullptr) {
        details->description.clear();
        if (!block_->descriptions.empty()) {
            const std::string& first = block_->descriptions.front();
            // Without a ";", find gives npos, and npos + 1 wraps to 0, so the whole line is taken.
            // "a;b" gives "b".
            details->description.assign(first, first.find(';') + 1);
        }
        details->tooLarge = block_->tooLarge;
    }
    return true;
}

bool LibraryFigures::find(const std::string& number, Grid& figure) {
    reading_.reset();
    library_.startAgain();
    reading_ = std::make_unique<LibraryReading>(library_);
    if (!reading_->next(*block_, *figure_, upperCase(number))) return false;
    figure = figure_->grid;
    return true;
}

bool findGivenFigure(LibraryFigures& library, const std::string& libraryName, const std::string& typedNumber,
                     std::string& number, Grid& figure, std::ostream& messages) {
    // Set before the library is opened, so the caller has the upper-case number after a failure
    // too.
    number = upperCase(typedNumber);
    if (!library.open(libraryName)) {
        messages << "kaldo: " << library.error() << "\n";
        return false;
    }
    // An empty number is refused here and never reaches find.
    if (number.empty() || !library.find(number, figure)) {
        messages << "kaldo: there is no figure " << shownName(toUtf8(number)) << " in " << shownName(diskName(libraryFileName(library.name())))
                 << "\n";
        return false;
    }
    return true;
}

std::string figureOfLibrary(std::string_view number, const LibraryFigures& library) {
    return "figure " + shownName(toUtf8(number)) + " of " + shownName(diskName(libraryFileName(library.name())));
}

}  // namespace kaldo
