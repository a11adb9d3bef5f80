// The figure save: appends the current figure as one block to a library file, or creates a new
// file with a short head first. A save either adds the whole block or leaves every file as it was;
// a new file is made only when its block is written.
#include "library/FigureSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "library/FigureSelection.h"
#include "library/LibraryName.h"
#include "library/OpenLibrary.h"
#include "library/LibraryEnd.h"
#include "library/LibraryFormat.h"
#include "model/FigureTag.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/LinkTarget.h"
#include "platform/OpenFiles.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/Frame.h"

namespace kaldo {

namespace {

constexpr int kWorkWidth = 50;
constexpr int kFailureRow = 22;  // below the warning lines, inside the work area
constexpr int kLastWorkRow = 26;
// The choices offered at the figure name, below the warning lines (the failure lines, shown only
// after the name, take these rows again).
constexpr int kChoicesRow = 22;
constexpr std::size_t kMostDescriptionLines = 20;  // as many as a figure's listing shows

void writeWarning(TextOutput& text) {
    text.locate(14, 1);
    text.setColour(12);
    text.printLine("When appending to an existing file, the");
    text.printLine("appended data will end at the bottom.");
    text.printLine("This means that if you append to a figure");
    text.printLine("file, YOU must manually edit the file, to");
    text.printLine("move the figures to the right position.");
    text.printLine();
    text.printLine("I suggest you save new figures in a new file.");
}

// Shows why nothing was saved, in light red from kFailureRow (a long name is shortened to fit the
// line), then waits for a key so that the message is read before the frame comes back.
void showFailure(TextOutput& text, Keyboard& keys, const std::string& target, const std::string& reason,
                 const std::string& extra = {}) {
    static const std::string blanks(kWorkWidth, ' ');
    for (int row = kFailureRow; row <= kLastWorkRow; ++row) {
        text.locate(row, 1);
        text.print(blanks);
    }
    const std::string lead = "Cannot save to ";
    const std::size_t room = kWorkWidth - lead.size() - 1;
    const std::string name = target.size() <= room ? target : target.substr(0, room - 3) + "...";
    int row = kFailureRow;
    auto say = [&](const std::string& line, std::size_t lines) {
        for (std::size_t from = 0; lines-- > 0 && row < kLastWorkRow; from += kWorkWidth) {
            text.locate(row++, 1);
            text.print(line.substr(from, kWorkWidth));
            if (from + kWorkWidth >= line.size()) break;
        }
    };
    text.setColour(12);
    say(lead + name + ":", 1);
    say(reason.empty() ? "unknown error" : reason, 1);
    say(extra.empty() ? "Nothing was saved." : extra, 2);
    text.locate(row, 1);
    text.setColour(11);
    text.print("Press any key.");
    keys.waitKey();
}

// Puts the target back as it was before this save: a file made by this save is removed, an
// appended one cut back to its old size. Returns an empty text, or what went wrong.
std::string putBack(const std::filesystem::path& path, bool madeHere, std::uintmax_t oldSize) {
    std::error_code ec;
    if (madeHere) {
        std::filesystem::remove(path, ec);
        return ec ? "The new file could not be removed: " + ec.message() : std::string();
    }
    if (!std::filesystem::is_regular_file(path, ec)) return {};  // a device keeps nothing to undo
    if (std::filesystem::file_size(path, ec) == oldSize && !ec) return {};
    std::filesystem::resize_file(path, oldSize, ec);
    return ec ? "The file could not be put back: " + ec.message() : std::string();
}

// Asks for the library to save to until the answer is a name without an extension (and not a
// folder alone, "sub/"). Returns the target file name, or nothing when the answer is "Q".
std::optional<std::string> askTarget(TextOutput& text, Keyboard& keys, const std::string& libraryName) {
    text.locate(5, 1);
    std::string answer;
    for (;;) {
        keys.discardKeys();
        text.setColour(3);
        text.printLine("Type [Q][Enter] to Exit.");
        text.printLine("Saving to an existing file will append the data");
        text.print("Type [Enter] to use ");
        text.setColour(11);
        text.printLine(libraryFileName(libraryName));
        text.setColour(11);
        answer = keys.readLine("Enter Filename to use (No extension): ");
        if (isQuit(answer)) return std::nullopt;
        if (answer.find('.') == std::string::npos && !namesNoFile(answer)) break;
    }
    // A typed name may lead into another folder, as at every prompt that asks for a file.
    return libraryFileName(answer.empty() ? libraryName : answer);
}

// The target exists when it can be read. A name that is there but cannot be read is never
// created afresh, which would empty it: it is appended to, or refused.
bool targetExists(OpenFiles& files, const std::string& target) {
    files.close(kSaveFile);
    bool exists = files.openForReading(kSaveFile, target);
    files.close(kSaveFile);
    if (!exists) {
        // A link is written where it leads: to nothing yet, it makes a new file there.
        std::error_code ec;
        const std::filesystem::path name = files.diskPath(target);
        exists = std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found && !ec;
        if (exists && std::filesystem::is_symlink(std::filesystem::symlink_status(name, ec)))
            exists = std::filesystem::exists(linkTarget(name, ec), ec);
    }
    return exists;
}

// Why a new file could not be made under `target`, without making it: its folder is missing, is
// no folder, may not be written, or the name is too long. Empty when it could be made.
std::string cannotCreate(const OpenFiles& files, const std::string& target) {
    std::error_code ec;
    const std::filesystem::path path = linkTarget(files.diskPath(target), ec);  // where a link leads
    if (ec) return ec.message();
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest > 0 && path.filename().string().size() > static_cast<std::size_t>(longest))
        return std::strerror(ENAMETOOLONG);
    return {};
}

// Opens the save file on an existing target for appending. A new target is only checked here:
// it is made with its head when the block is written, so that a save given up at the figure name
// makes nothing. Returns whether this save makes the file, or nothing when it cannot be opened
// or made (shown, every file closed).
std::optional<bool> openTarget(TextOutput& text, Keyboard& keys, OpenFiles& files, const std::string& target, bool exists) {
    if (exists) {
        if (!files.append(kSaveFile, target)) {
            showFailure(text, keys, target, files.lastError());
            files.closeAll();
            return std::nullopt;
        }
        return false;
    }
    if (const std::string reason = cannotCreate(files, target); !reason.empty()) {
        showFailure(text, keys, target, reason);
        files.closeAll();
        return std::nullopt;
    }
    return true;
}

// The head of a new library, read as the library's head: the library's name must not read as a
// tag there.
std::string newHead(const std::string& libraryName) {
    return withoutTag("Solutions to SOMA figures from " + libraryFileName(libraryName)) + "\r\n" +
           "Saved by KALDO, the SOMA cube solver.\r\n\r\n";
}

// The figure's block: its tag line, its description lines (code page 437, each behind "; "), its
// rows, its end line.
std::string blockOf(const Figure& figure, const std::vector<std::string>& descriptions) {
    std::string block = std::string(kTagMark) + figure.figureNumber + "\r\n";
    for (const std::string& line : descriptions) block += "; " + line + "\r\n";
    return block + rowsText(figure) + "---\r\n";
}

// The figure's shape: every cube a 1, as a figure to build is written.
Figure shapeOf(const Figure& figure) {
    Figure shape = figure;
    for (auto& plane : shape.grid.cells)
        for (auto& row : plane)
            for (auto& cell : row)
                if (cell != 0) cell = 1;
    return shape;
}

bool sameCells(const Grid& a, const Grid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void clearRow(TextOutput& text, int row) {
    text.locate(row, 1);
    text.print(std::string(kWorkWidth, ' '));
    text.locate(row, 1);
}

// The description, a line at a time; an empty line ends it (at once: none). Each line is typed
// behind "; " as it will stand in the library.
std::vector<std::string> askDescription(TextOutput& text, Keyboard& keys, int row) {
    std::vector<std::string> lines;
    clearRow(text, row);
    text.setColour(3);
    text.print("Description lines; [Enter] alone ends them.");
    const int typedRow = row + 1, noteRow = row + 2;
    clearRow(text, noteRow);
    auto note = [&](int colour, const std::string& line) {
        clearRow(text, noteRow);
        text.setColour(colour);
        text.print(line.substr(0, kWorkWidth));
    };
    while (lines.size() < kMostDescriptionLines) {
        clearRow(text, typedRow);
        text.setColour(11);
        const std::string line = keys.readText("; ", [&] { note(12, "No code page 437 form for that character: left out"); });
        if (line.empty()) break;
        if (line.find(kTagMark) != std::string::npos) {
            note(12, "A description line may not hold \"/SOMA\".");
            continue;
        }
        lines.push_back(line);
        note(15, std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") + " of description.");
    }
    clearRow(text, typedRow);
    clearRow(text, noteRow);
    return lines;
}

// What the save writes besides the name: the shape in place of the solution's digits, and the
// description lines. The defaults are the old save's: the figure as it stands, no description.
struct SaveChoices {
    bool solutionLoaded = false;
    bool shape = false;
    std::vector<std::string> descriptions;
};

// The lines that offer the choices, from `row`: F2 (with a solution loaded) and F5.
void showChoices(TextOutput& text, const SaveChoices& choices, int row) {
    if (choices.solutionLoaded) {
        clearRow(text, row);
        text.setColour(3);
        text.print(choices.shape ? "Saving the shape. [F2] the solution instead" : "[F2] save the shape, not the solution");
    }
    clearRow(text, row + 1);
    text.setColour(3);
    const std::size_t n = choices.descriptions.size();
    text.print(n == 0 ? std::string("[F5] description lines")
                      : "[F5] description lines: " + std::to_string(n) + (n == 1 ? " line given" : " lines given"));
}

// Asks for the figure's name; a typed one replaces the figure number, upper case. False when the
// answer is "Q". While it is typed, F2 and F5 (keys the prompt otherwise passes over) make the
// choices, offered on the rows below the warning.
bool askFigureName(TextOutput& text, Keyboard& keys, std::string& figureNumber, SaveChoices& choices) {
    text.printLine();
    text.setColour(3);
    text.printLine("Type [Q][Enter] to Exit.");
    text.print("Type [Enter] to use the name ");
    text.setColour(11);
    text.printLine(figureNumber);
    // The choices' rows, below the prompts even when file names typed again pushed them down.
    const int row = std::max(kChoicesRow, text.cursorRow() + 2);
    const bool offered = row + 3 <= kLastWorkRow;
    if (offered) {
        const int at = text.cursorRow(), column = text.cursorColumn();
        showChoices(text, choices, row);
        text.locate(at, column);
    }
    text.setColour(11);
    const std::string answer = keys.readLine("Enter Figure name: ", [&](std::uint8_t scan) {
        if (!offered) return;
        if (scan == keys::kF2 && choices.solutionLoaded) choices.shape = !choices.shape;
        if (scan == keys::kF5) {
            choices.descriptions = askDescription(text, keys, row + 1);
            clearRow(text, row + 2);
        }
        showChoices(text, choices, row);
    });
    if (isQuit(answer)) return false;
    if (!answer.empty()) figureNumber = upperCase(answer);
    return true;
}

// Writes the figure's block and closes every file. An existing target is opened again by its
// name, and written only when it is still the file checked at the first prompt (one renamed over
// it, moved away or removed meanwhile is refused); a new one is made only when nothing has taken
// its name meanwhile. The block goes out in one write under the file's lock, so that another
// program appending to the same library never mixes its lines with these. On a failure the target
// is put back as it was and the reason shown (false). `behindEnd`, when given, is set when the
// block went behind the target's "/SOMAEND" line.
bool writeBlock(TextOutput& text, Keyboard& keys, OpenFiles& files, const std::string& target, bool madeHere, const std::string& libraryName,
                const Figure& figure, const std::vector<std::string>& descriptions, bool* behindEnd) {
    const bool opened = madeHere ? files.createNew(kSaveFile, target) : files.reopenSame(kSaveFile, target);
    if (!opened || !files.lock(kSaveFile)) {
        const std::string reason = files.lastError();
        // A new file made here and then found locked by another program goes again.
        const std::string trouble = opened && madeHere ? putBack(files.path(kSaveFile), true, 0) : std::string();
        files.closeAll();
        showFailure(text, keys, target, reason, trouble);
        return false;
    }
    const std::filesystem::path written = files.path(kSaveFile);
    const std::uint64_t oldSize = files.sizeNow(kSaveFile).value_or(0);
    // A last line without its line end is ended, and a last figure without its end line gets one,
    // so that the block's tag line starts a figure of its own.
    std::string bytes = madeHere ? newHead(libraryName) : beforeAppending(written, behindEnd);
    bytes += blockOf(figure, descriptions);
    bool ok = files.writeAtOnce(kSaveFile, bytes) && files.flush(kSaveFile);
    std::string reason = ok ? std::string() : files.lastError();
    std::string trouble;
    // Cut back while the lock is held: another program's block appended after ours stays whole.
    if (!ok && !madeHere && !files.cutBack(kSaveFile, oldSize)) trouble = "The file could not be put back: " + files.lastError();
    if (!files.close(kSaveFile) && ok) {
        ok = false;
        reason = files.lastError();
        if (!madeHere) trouble = putBack(written, false, oldSize);
    }
    files.closeAll();
    if (!ok) {
        if (behindEnd != nullptr) *behindEnd = false;
        if (madeHere) trouble = putBack(written, true, 0);
        showFailure(text, keys, target, reason, trouble);
    }
    return ok;
}

}  // namespace

std::optional<std::string> saveFigure(TextOutput& text, Keyboard& keys, OpenFiles& files, OpenLibrary& library,
                                      LoadedFigure& figure, bool* behindEnd, bool solutionShown) {
    const std::string& libraryName = library.name();
    if (behindEnd != nullptr) *behindEnd = false;
    drawFrame(text);
    files.close(kSaveFile);
    writeWarning(text);

    const std::optional<std::string> target = askTarget(text, keys, libraryName);
    if (!target) return std::nullopt;
    const std::optional<bool> madeHere = openTarget(text, keys, files, *target, targetExists(files, *target));
    if (!madeHere) {
        library.close();  // every file was closed
        return std::nullopt;
    }
    SaveChoices choices;
    // A solution is loaded when a solve (or the all-solutions screen) put its piece digits in the
    // grid; after a figure of all 1s was loaded the solved flag may still stand, with no solution.
    choices.solutionLoaded = (figure.solved || solutionShown) && !sameCells(shapeOf(figure).grid, figure.grid);
    if (!askFigureName(text, keys, figure.figureNumber, choices)) return std::nullopt;  // an existing target stays open as the save file
    const bool written = writeBlock(text, keys, files, *target, *madeHere, libraryName,
                                    choices.shape ? shapeOf(figure) : figure, choices.descriptions, behindEnd);
    library.close();  // every file was closed, written or not
    if (!written) return std::nullopt;
    if (figure.notSaved) {
        figure.notSaved = false;
        rewriteStatusLine(text, figure, std::filesystem::path(*target).filename().string());
    }
    return files.resolve(*target);
}

}  // namespace kaldo
