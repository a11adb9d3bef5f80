#include "library/FigureSelection.h"

#include <string>

#include "library/LibraryFormat.h"
#include "library/LibraryReader.h"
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
    OpenFiles& files = program.console.files();
    files.close(kLibraryFile);
    files.openForReading(kLibraryFile, program.figure.libraryName + ".HTM");
}

}  // namespace

void newFigure(Program& program) {
    Console& console = program.console;
    LoadedFigure& s = program.figure;
    drawFrame(console);
    console.locate(3, 1);
    headListing(program.console, program.figure.libraryName);
    console.printLine();
    console.discardKeys();
    console.setColour(11);
    console.print("Enter Figure number: ");
    console.setColour(3);
    console.print(" ");
    console.setColour(11);
    s.figureNumber = upperCase(console.readLine(""));
    if (s.figureNumber.empty()) return;

    drawFrame(console);
    s.lookup = FigureLookup::Found;
    reopenLibrary(program);
    if (findFigure(program, s.figureNumber) == FigureLookup::NotFound) {
        frameWithMessage(console, {"The figure number " + s.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(program, Marker::Solve);
}

void nextFigure(Program& program) {
    Console& console = program.console;
    LoadedFigure& s = program.figure;
    drawFrame(console);
    s.figureNumber.clear();
    s.lookup = FigureLookup::Found;
    // A closed library (after a save or the editor) is at its end: it is opened again below.
    if (findFigure(program, "") == FigureLookup::Found) {
        showLoadedFigure(program, Marker::SolveTextOrNext);
        return;
    }
    s.lookup = FigureLookup::RanPastLast;
    frameWithMessage(console, {"End Of File.", "NO Next figure is found."});
    reopenLibrary(program);
}

FigureLookup findFigure(Program& program, std::string_view text, DescriptionSink* descriptions) {
    Console& console = program.console;
    LoadedFigure& s = program.figure;
    LineSplitter* lines = console.files().lines(kLibraryFile);
    if (lines == nullptr) return s.lookup = FigureLookup::NotFound;  // a closed library is at its end
    LibraryReader reader(*lines);
    FigureBlock block;
    const bool found = reader.next(
        block, s, text, [&console](std::string_view, bool endLine) { if (!endLine) console.keepAlive(); },
        [&console] { console.keepAlive(); });
    if (!found) return s.lookup = FigureLookup::NotFound;
    showFigureBlock(console, s, block, descriptions);
    return s.lookup;
}

void showLoadedFigure(Program& program, Marker marker) {
    program.figure.singleColour = true;
    drawFigure(program);
    writeStatusLine(program.console, program.figure);
    writeMarker(program.console, marker);
}

void writeStatusLine(Console& console, const LoadedFigure& s) {
    console.locate(kStatusRow, kStatusColumn);
    console.print(std::string(kStatusWidth, ' '));
    console.setColour(14);
    console.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status = "SOMA" + s.figureNumber + " in " + s.libraryName + ".HTM";
    console.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
