#include "solutions/LibraryFigures.h"

#include <filesystem>
#include <fstream>

#include "library/FigureSelection.h"
#include "platform/ScriptDisplay.h"
#include "screen/Program.h"

namespace kaldo {

namespace {

bool contains(const std::string& line, const char* marker) { return line.find(marker) != std::string::npos; }

// The tag lines before the "/SOMAEND" line, counted in a quick pass (a line ends at CR or LF).
int countTags(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    int count = 0;
    std::string line;
    char ch = 0;
    auto endLine = [&]() {
        if (contains(line, "/SOMAEND")) return false;
        count += contains(line, "/SOMA");
        line.clear();
        return true;
    };
    while (in.get(ch)) {
        if (ch == '\r' || ch == '\n') {
            if (!endLine()) return count;
        } else if (line.size() < 4096) {
            line += ch;
        }
    }
    endLine();
    return count;
}

}  // namespace

std::string libraryBaseName(const std::string& name) {
    if (name.size() < 4) return name;
    const std::string tail = name.substr(name.size() - 4);
    const bool htm = tail[0] == '.' && (tail[1] | 32) == 'h' && (tail[2] | 32) == 't' && (tail[3] | 32) == 'm';
    return htm ? name.substr(0, name.size() - 4) : name;
}

LibraryFigures::LibraryFigures(const std::filesystem::path& folder)
    : display_(std::make_unique<ScriptDisplay>(KeyScript{}, folder)),
      console_(std::make_unique<Console>(*display_, folder)),
      program_(std::make_unique<Program>(*console_)) {
    console_->setGraphicsMode();
    console_->setWindow(-519, -299, 120, 180);
}

LibraryFigures::~LibraryFigures() { console_->files().closeAll(); }

bool LibraryFigures::open(const std::string& libraryName) {
    name_ = libraryBaseName(libraryName);
    program_->state.libraryName = name_;
    NumberedFiles& files = console_->files();
    if (!files.openForReading(kLibraryFile, name_ + ".HTM")) {
        error_ = "cannot read the library " + name_ + ".HTM: " + files.lastError();
        return false;
    }
    // A device or a pipe might never end; a library is a file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(files.path(kLibraryFile), ec)) {
        files.closeAll();
        error_ = "cannot read the library " + name_ + ".HTM: not a regular file";
        return false;
    }
    figureCount_ = countTags(files.path(kLibraryFile));
    return true;
}

bool LibraryFigures::next(std::string& number, Grid& figure) {
    figureSearch(*program_, "");
    if (program_->state.lookup != FigureLookup::Found) return false;
    number = program_->state.figureNumber;
    figure = program_->state.grid;
    return true;
}

bool LibraryFigures::find(const std::string& number, Grid& figure) {
    std::string wanted = number;
    for (char& ch : wanted)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    NumberedFiles& files = console_->files();
    files.close(kLibraryFile);
    if (!files.openForReading(kLibraryFile, name_ + ".HTM")) return false;
    figureSearch(*program_, wanted);
    if (program_->state.lookup != FigureLookup::Found) return false;
    figure = program_->state.grid;
    return true;
}

}  // namespace kaldo
