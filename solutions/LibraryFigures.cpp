#include "solutions/LibraryFigures.h"

#include <filesystem>

#include "library/FigureSelection.h"
#include "library/LibraryName.h"
#include "platform/AsciiCase.h"
#include "platform/ScriptDisplay.h"
#include "screen/Program.h"
#include "screen/Frame.h"

namespace kaldo {

LibraryFigures::LibraryFigures(const std::filesystem::path& folder)
    : display_(std::make_unique<ScriptDisplay>(KeyScript{}, folder)),
      console_(std::make_unique<Console>(*display_, folder)),
      program_(std::make_unique<Program>(*console_)) {
    setUpScreen(*console_);
}

LibraryFigures::~LibraryFigures() { console_->files().closeAll(); }

bool LibraryFigures::open(const std::string& libraryName) {
    OpenFiles& files = console_->files();
    // Messages and the files made from the name name the library actually read: "counts" may
    // open COUNTS.HTM.
    const std::string typed = libraryBaseName(libraryName);
    const std::string found = files.resolve(typed + ".HTM");
    name_ = found.size() > typed.size() ? found.substr(0, found.size() - 4) : typed;
    program_->figure.libraryName = name_;
    if (!files.openForReading(kLibraryFile, name_ + ".HTM")) {
        // A folder, a device or a pipe is refused there (it might never end): "not a regular file".
        error_ = "cannot read the library " + name_ + ".HTM: " + files.lastError();
        return false;
    }
    figureCount_ = countLibraryFigures(files.path(kLibraryFile));
    return true;
}

bool LibraryFigures::next(std::string& number, Grid& figure) {
    if (findFigure(*program_, "") != FigureLookup::Found) return false;
    number = program_->figure.figureNumber;
    figure = program_->figure.grid;
    return true;
}

bool LibraryFigures::find(const std::string& number, Grid& figure) {
    const std::string wanted = upperCase(number);
    OpenFiles& files = console_->files();
    files.close(kLibraryFile);
    if (!files.openForReading(kLibraryFile, name_ + ".HTM")) return false;
    if (findFigure(*program_, wanted) != FigureLookup::Found) return false;
    figure = program_->figure.grid;
    return true;
}

}  // namespace kaldo
