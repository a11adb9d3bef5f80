/*
 * Steps through the figures of one library, or looks one up by number, without a window: it drives
 * the program's own figure search on a console whose display runs an empty key script. A
 * successful open must come first, since it settles the name and opens the file that both searches
 * read. That open file is shared state: next goes on from where the last search left it, while
 * find closes and reopens it and so moves the place for a later next.
 */
#include "solutions/LibraryFigures.h"

#include <filesystem>
#include <optional>

#include "library/FigureSelection.h"
#include "library/LibraryFormat.h"
#include "library/LibraryName.h"
#include "platform/Cp437.h"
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

// The body runs before the members are destroyed, so the console still exists while its files are
// closed.
LibraryFigures::~LibraryFigures() { console_->files().closeAll(); }

bool LibraryFigures::open(const std::string& libraryName) {
    OpenFiles& files = console_->files();
    // Messages and the files made from the name name the library actually read: "counts" may
    // open COUNTS.HTM.
    const std::string typed = libraryBaseName(libraryName);
    const std::string found = files.resolve(typed + ".HTM");
    // Cuts the four characters of ".HTM" from the resolved name: "COUNTS.HTM" gives "COUNTS" for a
    // typed "counts". A result no longer than the typed name has no such ending to cut, so the
    // typed name stays.
    name_ = found.size() > typed.size() ? found.substr(0, found.size() - 4) : typed;
    program_->figure.libraryName = name_;
    if (!files.openForReading(kLibraryFile, name_ + ".HTM")) {
        // A folder, a device or a pipe is refused there (it might never end): "not a regular file".
        error_ = "cannot read the library " + diskName(name_) + ".HTM: " + files.lastError();
        return false;
    }
    figureCount_ = countLibraryFigures(files.path(kLibraryFile));
    return true;
}

namespace {

// Keeps the first description line of a block and whether the block was refused.
class DetailsOfBlock final : public DescriptionSink {
public:
    // Clears what an earlier block left, so a caller can pass the same details to every call of
    // next.
    explicit DetailsOfBlock(FigureDetails& details) : details_(details) {
        details_.description.clear();
        details_.tooLarge = false;
    }
    void descriptionLine(std::string_view line) override {
        // Without a ";" find gives npos, and npos + 1 wraps to 0, so the whole line is kept.
        if (first_) details_.description.assign(line.substr(line.find(';') + 1));
        first_ = false;
    }
    void blockTooLarge() override { details_.tooLarge = true; }

private:
    FigureDetails& details_;
    bool first_ = true;
};

}  // namespace

// Any result but Found gives false and leaves number and figure as they were; the details have
// been reset by then.
bool LibraryFigures::next(std::string& number, Grid& figure, FigureDetails* details) {
    std::optional<DetailsOfBlock> watcher;
    if (details != nullptr) watcher.emplace(*details);
    if (findFigure(*program_, "", watcher ? &*watcher : nullptr) != FigureLookup::Found) return false;
    number = program_->figure.figureNumber;
    figure = program_->figure.grid;
    return true;
}

bool LibraryFigures::find(const std::string& number, Grid& figure) {
    const std::string wanted = upperCase(number);
    OpenFiles& files = console_->files();
    // The search runs forward from the file's place, so the library is opened afresh to reach
    // figures before it too.
    files.close(kLibraryFile);
    if (!files.openForReading(kLibraryFile, name_ + ".HTM")) return false;
    if (findFigure(*program_, wanted) != FigureLookup::Found) return false;
    figure = program_->figure.grid;
    return true;
}

}  // namespace kaldo
