#include "library/FigureSelection.h"

#include <string>

#include "library/LibraryFormat.h"
#include "screen/Program.h"
#include "screen/FigureView.h"

namespace kaldo {

namespace {

constexpr int kStatusRow = 20;
constexpr int kStatusColumn = 53;
constexpr std::size_t kStatusWidth = 27;  // columns 53 to 79

std::string upperCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// Opens the library again at its start. A library that has gone missing stays closed and reads
// as an empty one.
void reopenLibrary(Program& program) {
    NumberedFiles& files = program.console.files();
    files.close(kLibraryFile);
    files.openForReading(kLibraryFile, program.state.libraryName + ".HTM");
}

}  // namespace

void newFigure(Program& program) {
    Console& console = program.console;
    SharedState& s = program.state;
    drawFrame(console);
    console.locate(3, 1);
    headListing(program);
    console.printLine();
    console.discardKeys();
    console.color(11);
    console.print("Enter Figure number: ");
    console.color(3);
    console.print(" ");
    console.color(11);
    s.figureNumber = upperCase(console.readLine(""));
    if (s.figureNumber.empty()) return;

    drawFrame(console);
    s.notFound = 0;
    reopenLibrary(program);
    figureSearch(program, s.figureNumber);
    if (s.notFound == 1) {
        drawFrame(console);
        console.color(12);
        console.locate(10, 1);
        console.printLine("The figure number " + s.figureNumber + " is NOT found.");
        return;
    }
    showLoadedFigure(program, Marker::Box2);
}

void nextFigure(Program& program) {
    Console& console = program.console;
    SharedState& s = program.state;
    drawFrame(console);
    s.figureNumber.clear();
    s.notFound = 0;
    // A closed library (after a save or the editor) is at its end: it is opened again below.
    figureSearch(program, "");
    if (s.notFound == 0) {
        showLoadedFigure(program, Marker::Next);
        return;
    }
    s.notFound = 2;
    drawFrame(console);
    console.color(12);
    console.locate(10, 1);
    console.printLine("End Of File.");
    console.printLine("NO Next figure is found.");
    reopenLibrary(program);
}

void figureSearch(Program& program, std::string_view text) {
    Console& console = program.console;
    NumberedFiles& files = console.files();
    SharedState& s = program.state;
    const std::string tag = "/SOMA" + std::string(text);
    std::string line;
    for (;;) {
        if (files.atEnd(kLibraryFile) || !files.readLine(kLibraryFile, line)) {
            s.notFound = 1;
            return;
        }
        if (line.find("/SOMAEND") != std::string::npos) {
            s.notFound = 1;
            return;
        }
        if (line.find(tag) != std::string::npos) {
            loadFigureBlock(program, line);
            return;
        }
        console.keepAlive();
    }
}

void showLoadedFigure(Program& program, Marker marker) {
    program.state.singleColour = 1;
    drawFigure(program);
    writeStatusLine(program);
    writeMarker(program.console, marker);
}

void writeStatusLine(Program& program) {
    Console& console = program.console;
    const SharedState& s = program.state;
    console.locate(kStatusRow, kStatusColumn);
    console.print(std::string(kStatusWidth, ' '));
    console.color(14);
    console.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status = "SOMA" + s.figureNumber + " in " + s.libraryName + ".HTM";
    console.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
