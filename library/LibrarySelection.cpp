#include "library/LibrarySelection.h"

#include <string>
#include <vector>

#include "base/NumberForms.h"
#include "library/LibraryName.h"
#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "platform/Key.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"

namespace kaldo {

namespace {

constexpr int kNameWidth = 16;  // three names a row inside the 50 columns of the work area
constexpr int kNamesPerRow = 3;
constexpr int kLastListRow = 21;  // leaves room for the free bytes, the hints and the prompt

// Lists the "*.HTM" files of the folder, then the free bytes.
void listLibraries(TextOutput& text, OpenFiles& files) {
    const std::vector<std::string> names = files.list(kLibraryExtension);
    std::size_t shown = 0;
    std::string row;
    int inRow = 0;
    auto flush = [&] {
        if (!row.empty()) text.printLine(row);
        row.clear();
        inRow = 0;
    };
    while (shown < names.size()) {
        const std::string& name = names[shown];
        if (text.cursorRow() >= kLastListRow) {
            flush();
            break;
        }
        if (name.size() >= kNameWidth) {
            flush();
            if (text.cursorRow() >= kLastListRow) break;
            text.printLine(name.substr(0, 50));
        } else {
            row += name + std::string(kNameWidth - name.size(), ' ');
            if (++inRow == kNamesPerRow) flush();
        }
        ++shown;
    }
    flush();
    if (shown < names.size())
        text.printLine("... and" + printedNumber(static_cast<long>(names.size() - shown)) + "more");
    // Where the room is not known (the web page without the browser's estimate) the line is left out.
    if (const auto room = files.room()) text.printLine(signedDigits(static_cast<long long>(*room)) + " Bytes free");
}

}  // namespace

void selectLibrary(TextOutput& text, Keyboard& keys, OpenFiles& files, OpenLibrary& library) {
    bool openFailed = false;
    std::string libraryName = library.name();
    for (;;) {
        keys.discardKeys();
        // The list is drawn again when files arrive in the folder while the name is typed (the
        // web page's upload), keeping what was typed.
        std::string typed;
        for (;;) {
            text.clearScreen();
            text.locate(3, 1);
            if (openFailed) {
                text.setColour(12);
                text.printLine("File (" + libraryName + ") NOT found:");
            }
            text.setColour(15);
            listLibraries(text, files);
            text.printLine();
            text.setColour(3);
            text.printLine("Type [Q][Enter] to Exit.");
            text.printLine("Type the Filename WITHOUT EXTENSION.");
            text.setColour(11);
            text.print("Filename to use: ");
            text.setColour(3);
            text.print("SFIGBASE.HTM: ");
            text.setColour(11);
            if (const auto line = keys.readLineWatchingFolder(" ", typed)) {
                libraryName = *line;
                break;
            }
        }
        if (isQuit(libraryName)) throw ProgramEnd{0};
        if (libraryName.empty()) libraryName = "SFIGBASE";
        if (libraryName.find('.') != std::string::npos) continue;
        files.closeAll();
        openFailed = false;
        // A folder alone ("sub/") names no library: NOT found, as a missing one.
        if (namesNoFile(libraryName) || !library.open(libraryName)) {
            openFailed = true;
            continue;
        }
        text.clearScreen();
        return;
    }
}

}  // namespace kaldo
