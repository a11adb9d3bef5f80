#include "library/FigureSelection.h"

#include <string>

#include "library/LibraryFormat.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Program.h"

namespace kaldo {

namespace {

constexpr int kStatusRow = 20;
constexpr int kStatusColumn = 53;
constexpr std::size_t kStatusWidth = 27;  // columns 53 to 79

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
    headListing(program.console, program.state.libraryName);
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
    s.lookup = FigureLookup::Found;
    reopenLibrary(program);
    figureSearch(program, s.figureNumber);
    if (s.lookup == FigureLookup::NotFound) {
        frameWithMessage(console, {"The figure number " + s.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(program, Marker::Box2);
}

void nextFigure(Program& program) {
    Console& console = program.console;
    SharedState& s = program.state;
    drawFrame(console);
    s.figureNumber.clear();
    s.lookup = FigureLookup::Found;
    // A closed library (after a save or the editor) is at its end: it is opened again below.
    figureSearch(program, "");
    if (s.lookup == FigureLookup::Found) {
        showLoadedFigure(program, Marker::Next);
        return;
    }
    s.lookup = FigureLookup::RanPastLast;
    frameWithMessage(console, {"End Of File.", "NO Next figure is found."});
    reopenLibrary(program);
}

void figureSearch(Program& program, std::string_view text, DescriptionSink* descriptions) {
    Console& console = program.console;
    NumberedFiles& files = console.files();
    SharedState& s = program.state;
    const std::string tag = "/SOMA" + std::string(text);
    std::string line;
    for (;;) {
        if (files.atEnd(kLibraryFile) || !files.readLine(kLibraryFile, line)) {
            s.lookup = FigureLookup::NotFound;
            return;
        }
        if (line.find("/SOMAEND") != std::string::npos) {
            s.lookup = FigureLookup::NotFound;
            return;
        }
        if (line.find(tag) != std::string::npos) {
            loadFigureBlock(program.console, program.state, line, descriptions);
            return;
        }
        console.keepAlive();
    }
}

void showLoadedFigure(Program& program, Marker marker) {
    program.state.singleColour = true;
    drawFigure(program);
    writeStatusLine(program.console, program.state);
    writeMarker(program.console, marker);
}

void writeStatusLine(Console& console, const SharedState& s) {
    console.locate(kStatusRow, kStatusColumn);
    console.print(std::string(kStatusWidth, ' '));
    console.color(14);
    console.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status = "SOMA" + s.figureNumber + " in " + s.libraryName + ".HTM";
    console.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
