#include "library/FigureSelection.h"

#include <string>

#include "library/LibraryCursor.h"
#include "library/LibraryFormat.h"
#include "library/LibraryParts.h"
#include "library/LibraryReader.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"

namespace kaldo {

namespace {

constexpr int kStatusRow = 20;
constexpr int kStatusColumn = 53;
constexpr std::size_t kStatusWidth = 27;  // columns 53 to 79

// Opens the library again at its start. A library that has gone missing stays closed and reads
// as an empty one.
void reopenLibrary(LibraryParts& library) { cursorToStart(library.cursor, library.files, library.figure.libraryName); }

}  // namespace

void newFigure(LibraryParts& library) {
    TextOutput& text = library.text;
    Keyboard& keys = library.keys;
    OpenFiles& files = library.files;
    LoadedFigure& figure = library.figure;
    drawFrame(text);
    text.locate(3, 1);
    headListing(library.text, files, library.figure.libraryName);
    text.printLine();
    keys.discardKeys();
    text.setColour(11);
    text.print("Enter Figure number: ");
    text.setColour(3);
    text.print(" ");
    text.setColour(11);
    figure.figureNumber = upperCase(keys.readLine(""));
    // The head listing read the library from its start: next figure reads on from where it stopped.
    cursorToFile(library.cursor, files, figure.libraryName);
    if (figure.figureNumber.empty()) return;

    drawFrame(text);
    figure.lookup = FigureLookup::Found;
    reopenLibrary(library);
    if (findFigure(library, figure.figureNumber) == FigureLookup::NotFound) {
        frameWithMessage(text, {"The figure number " + figure.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(library, Marker::Solve);
}

void nextFigure(LibraryParts& library) {
    TextOutput& text = library.text;
    LoadedFigure& figure = library.figure;
    drawFrame(text);
    figure.figureNumber.clear();
    figure.lookup = FigureLookup::Found;
    // A closed library (after a save or the editor) is at its end: it is opened again at its start.
    if (findFigure(library, "") == FigureLookup::Found) {
        showLoadedFigure(library, Marker::SolveTextOrNext);
        return;
    }
    figure.lookup = FigureLookup::RanPastLast;
    frameWithMessage(text, {"End Of File.", "NO Next figure is found."});
    reopenLibrary(library);
}

FigureLookup findFigure(LibraryParts& library, std::string_view tag, DescriptionSink* descriptions) {
    TextOutput& text = library.text;
    Keyboard& keys = library.keys;
    OpenFiles& files = library.files;
    LoadedFigure& figure = library.figure;
    LineSplitter* lines = libraryAtCursor(library.cursor, files, figure.libraryName);
    if (lines == nullptr) return figure.lookup = FigureLookup::NotFound;  // a closed library is at its end
    LibraryReader reader(*lines);
    FigureBlock block;
    const bool found = reader.next(
        block, figure, tag, [&keys](std::string_view, bool endLine) { if (!endLine) keys.keepAlive(); },
        [&keys] { keys.keepAlive(); });
    cursorToFile(library.cursor, files, figure.libraryName, found ? &block : nullptr);
    if (!found) return figure.lookup = FigureLookup::NotFound;
    showFigureBlock(text, figure, block, descriptions);
    return figure.lookup;
}

void showLoadedFigure(LibraryParts& library, Marker marker) {
    library.figure.singleColour = true;
    drawFigure(library.text, library.picture, library.figure, library.faceColours);
    writeStatusLine(library.text, library.figure);
    writeMarker(library.text, marker);
}

void writeStatusLine(TextOutput& text, const LoadedFigure& figure) {
    text.locate(kStatusRow, kStatusColumn);
    text.print(std::string(kStatusWidth, ' '));
    text.setColour(14);
    text.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status = "SOMA" + figure.figureNumber + " in " + figure.libraryName + ".HTM";
    text.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
