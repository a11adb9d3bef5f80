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
    OpenFiles& files = program.files;
    files.close(kLibraryFile);
    files.openForReading(kLibraryFile, program.figure.libraryName + ".HTM");
}

}  // namespace

void newFigure(Program& program) {
    TextOutput& text = program.text;
    Keyboard& keys = program.keys;
    OpenFiles& files = program.files;
    LoadedFigure& s = program.figure;
    drawFrame(text);
    text.locate(3, 1);
    headListing(program.text, files, program.figure.libraryName);
    text.printLine();
    keys.discardKeys();
    text.setColour(11);
    text.print("Enter Figure number: ");
    text.setColour(3);
    text.print(" ");
    text.setColour(11);
    s.figureNumber = upperCase(keys.readLine(""));
    if (s.figureNumber.empty()) return;

    drawFrame(text);
    s.lookup = FigureLookup::Found;
    reopenLibrary(program);
    if (findFigure(program, s.figureNumber) == FigureLookup::NotFound) {
        frameWithMessage(text, {"The figure number " + s.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(program, Marker::Solve);
}

void nextFigure(Program& program) {
    TextOutput& text = program.text;
    LoadedFigure& s = program.figure;
    drawFrame(text);
    s.figureNumber.clear();
    s.lookup = FigureLookup::Found;
    // A closed library (after a save or the editor) is at its end: it is opened again below.
    if (findFigure(program, "") == FigureLookup::Found) {
        showLoadedFigure(program, Marker::SolveTextOrNext);
        return;
    }
    s.lookup = FigureLookup::RanPastLast;
    frameWithMessage(text, {"End Of File.", "NO Next figure is found."});
    reopenLibrary(program);
}

FigureLookup findFigure(Program& program, std::string_view tag, DescriptionSink* descriptions) {
    TextOutput& text = program.text;
    Keyboard& keys = program.keys;
    OpenFiles& files = program.files;
    LoadedFigure& s = program.figure;
    LineSplitter* lines = files.lines(kLibraryFile);
    if (lines == nullptr) return s.lookup = FigureLookup::NotFound;  // a closed library is at its end
    LibraryReader reader(*lines);
    FigureBlock block;
    const bool found = reader.next(
        block, s, tag, [&keys](std::string_view, bool endLine) { if (!endLine) keys.keepAlive(); },
        [&keys] { keys.keepAlive(); });
    if (!found) return s.lookup = FigureLookup::NotFound;
    showFigureBlock(text, s, block, descriptions);
    return s.lookup;
}

void showLoadedFigure(Program& program, Marker marker) {
    program.figure.singleColour = true;
    drawFigure(program);
    writeStatusLine(program.text, program.figure);
    writeMarker(program.text, marker);
}

void writeStatusLine(TextOutput& text, const LoadedFigure& s) {
    text.locate(kStatusRow, kStatusColumn);
    text.print(std::string(kStatusWidth, ' '));
    text.setColour(14);
    text.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status = "SOMA" + s.figureNumber + " in " + s.libraryName + ".HTM";
    text.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
