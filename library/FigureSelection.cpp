#include "library/FigureSelection.h"

#include <string>

#include "library/LibraryFormat.h"
#include "library/LibraryParts.h"
#include "library/LibraryReader.h"
#include "library/OpenLibrary.h"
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

}  // namespace

void newFigure(LibraryParts& library) {
    TextOutput& text = library.text;
    Keyboard& keys = library.keys;
    LoadedFigure& figure = library.figure;
    OpenLibrary& open = library.openLibrary;
    drawFrame(text);
    text.locate(3, 1);
    // Next figure reads on from where the head listing stopped.
    open.readHead([&](LineSplitter* lines) { headListing(text, lines, open.fileName()); });
    text.printLine();
    keys.discardKeys();
    text.setColour(11);
    text.print("Enter Figure number: ");
    text.setColour(3);
    text.print(" ");
    text.setColour(11);
    figure.figureNumber = upperCase(keys.readLine(""));
    if (figure.figureNumber.empty()) return;

    drawFrame(text);
    open.startAgain();
    if (findFigure(library, figure.figureNumber) == LibraryStanding::NotFound) {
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
    // A closed library (after a save or the editor) is at its end: it is opened again at its start.
    if (findFigure(library, "") == LibraryStanding::Found) {
        showLoadedFigure(library, Marker::SolveTextOrNext);
        return;
    }
    frameWithMessage(text, {"End Of File.", "NO Next figure is found."});
    library.openLibrary.ranPastTheEnd();
}

LibraryStanding findFigure(LibraryParts& library, std::string_view tag, DescriptionSink* descriptions) {
    Keyboard& keys = library.keys;
    FigureBlock block;
    // A closed library is at its end: nothing is found.
    if (!library.openLibrary.find(tag, block, library.figure, [&keys] { keys.keepAlive(); }))
        return LibraryStanding::NotFound;
    showFigureBlock(library.text, library.figure, block, descriptions);
    return LibraryStanding::Found;
}

void showLoadedFigure(LibraryParts& library, Marker marker) {
    library.figure.singleColour = true;
    drawFigure(library.text, library.picture, library.figure, library.faceColours);
    writeStatusLine(library.text, library.figure, library.openLibrary.name());
    writeMarker(library.text, marker);
}

void writeStatusLine(TextOutput& text, const LoadedFigure& figure, const std::string& libraryName) {
    text.locate(kStatusRow, kStatusColumn);
    text.print(std::string(kStatusWidth, ' '));
    text.setColour(14);
    text.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status = "SOMA" + figure.figureNumber + " in " + libraryName + ".HTM";
    text.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
