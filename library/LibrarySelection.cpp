#include "library/LibrarySelection.h"

#include <string>
#include <vector>

#include "model/LoadedFigure.h"
#include "platform/Console.h"
#include "platform/Key.h"
#include "platform/NumberForms.h"
#include "screen/Answers.h"

namespace kaldo {

namespace {

constexpr int kNameWidth = 16;  // three names a row inside the 50 columns of the work area
constexpr int kNamesPerRow = 3;
constexpr int kLastListRow = 21;  // leaves room for the free bytes, the hints and the prompt

// Lists the "*.HTM" files of the folder, then the free bytes.
void listLibraries(Console& console) {
    const std::vector<std::string> names = console.files().list(".HTM");
    std::size_t shown = 0;
    std::string row;
    int inRow = 0;
    auto flush = [&] {
        if (!row.empty()) console.printLine(row);
        row.clear();
        inRow = 0;
    };
    while (shown < names.size()) {
        const std::string& name = names[shown];
        if (console.cursorRow() >= kLastListRow) {
            flush();
            break;
        }
        if (name.size() >= kNameWidth) {
            flush();
            if (console.cursorRow() >= kLastListRow) break;
            console.printLine(name.substr(0, 50));
        } else {
            row += name + std::string(kNameWidth - name.size(), ' ');
            if (++inRow == kNamesPerRow) flush();
        }
        ++shown;
    }
    flush();
    if (shown < names.size())
        console.printLine("... and" + printedNumber(static_cast<long>(names.size() - shown)) + "more");
    // Where the room is not known (the web page without the browser's estimate) the line is left out.
    if (const auto room = console.files().room()) console.printLine(signedDigits(static_cast<long>(*room)) + " Bytes free");
}

}  // namespace

void selectLibrary(Console& console, std::string& libraryName) {
    bool openFailed = false;
    for (;;) {
        console.discardKeys();
        // The list is drawn again when files arrive in the folder while the name is typed (the
        // web page's upload), keeping what was typed.
        std::string typed;
        for (;;) {
            console.clearScreen();
            console.locate(3, 1);
            if (openFailed) {
                console.setColour(12);
                console.printLine("File (" + libraryName + ") NOT found:");
            }
            console.setColour(15);
            listLibraries(console);
            console.printLine();
            console.setColour(3);
            console.printLine("Type [Q][Enter] to Exit.");
            console.printLine("Type the Filename WITHOUT EXTENSION.");
            console.setColour(11);
            console.print("Filename to use: ");
            console.setColour(3);
            console.print("SFIGBASE.HTM: ");
            console.setColour(11);
            if (const auto line = console.readLineWatchingFolder(" ", typed)) {
                libraryName = *line;
                break;
            }
        }
        if (isQuit(libraryName)) throw ProgramEnd{0};
        if (libraryName.empty()) libraryName = "SFIGBASE";
        if (libraryName.find('.') != std::string::npos) continue;
        console.files().closeAll();
        openFailed = false;
        // A folder alone ("sub/") names no library: NOT found, as a missing one.
        if (namesNoFile(libraryName) || !console.files().openForReading(kLibraryFile, libraryName + ".HTM")) {
            openFailed = true;
            continue;
        }
        console.clearScreen();
        return;
    }
}

}  // namespace kaldo
