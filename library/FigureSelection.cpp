/*
 * Loads a figure from the open library, either by a typed number or as the next one in the file,
 * and shows it beside its status line. Both commands go through findFigure, which reads on from
 * where the library stands and fills the figure, and then through showLoadedFigure. A search by
 * number therefore has to set the library back to its start first, while the next figure relies on
 * the position left by earlier reading.
 */
#include "library/FigureSelection.h"

#include <string>

#include "library/LibraryFormat.h"
#include "library/LibraryName.h"
#include "library/LibraryReader.h"
#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/FigureScreen.h"
#include "screen/FigureView.h"

namespace kaldo {

namespace {

constexpr int kStatusRow = 20;
constexpr int kStatusColumn = 53;
constexpr std::size_t kStatusWidth = 27;  // columns 53 to 79

}  // namespace

void newFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure) {
    TextOutput& text = screen.text;
    drawFrame(text);
    text.locate(3, 1);
    // Next figure reads on from where the head listing stopped.
    library.readHead([&](LineSplitter* lines) { headListing(text, lines, library.fileName()); });
    text.printLine();
    // Keys pressed during the listing are dropped, so that they don't become part of the answer.
    screen.keys.discardKeys();
    text.setColour(11);
    text.print("Enter Figure number: ");
    text.setColour(3);
    text.print(" ");
    text.setColour(11);
    // Upper case, as saveFigure keeps a typed name: a figure saved as "ab1" stands in the library
    // as AB1.
    figure.figureNumber = upperCase(screen.keys.readLine(""));
    if (figure.figureNumber.empty()) return;

    drawFrame(text);
    // The head listing has moved the reading position, and the search only reads forward.
    library.startAgain();
    if (findFigure(text, screen.keys, library, figure, figure.figureNumber) == LibraryStanding::NotFound) {
        frameWithMessage(text, {"The figure number " + figure.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(screen, library.name(), figure, Marker::Solve);
}

void nextFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure) {
    drawFrame(screen.text);
    figure.figureNumber.clear();
    // A closed library (after a save or the editor) is at its end: it is opened again at its start.
    if (findFigure(screen.text, screen.keys, library, figure, "") == LibraryStanding::Found) {
        showLoadedFigure(screen, library.name(), figure, Marker::SolveTextOrNext);
        return;
    }
    frameWithMessage(screen.text, {"End Of File.", "NO Next figure is found."});
    library.ranPastTheEnd();
}

LibraryStanding findFigure(TextOutput& text, Keyboard& keys, OpenLibrary& library, LoadedFigure& figure,
                           std::string_view tag, DescriptionSink* descriptions) {
    FigureBlock block;
    // A closed library is at its end: nothing is found.
    if (!library.find(tag, block, figure, [&keys] { keys.keepAlive(); })) return LibraryStanding::NotFound;
    showFigureBlock(text, figure, block, descriptions);
    // Cleared only after a successful search, so a failed one leaves an unsaved figure marked as
    // such.
    figure.notSaved = false;  // a figure of the library
    return LibraryStanding::Found;
}

void showLoadedFigure(FigureScreen& screen, const std::string& libraryName, LoadedFigure& figure, Marker marker) {
    figure.singleColour = true;
    drawFigure(screen.text, screen.picture, figure, screen.faceColours);
    writeStatusLine(screen.text, figure, libraryName);
    writeMarker(screen.text, marker);
}

void writeStatusLine(TextOutput& text, const LoadedFigure& figure, const std::string& libraryName) {
    writeStatusLineOfFile(text, figure, libraryFileName(libraryName));
}

// The position and colour are read first because the writing moves the cursor and sets colour 14.
void rewriteStatusLine(TextOutput& text, const LoadedFigure& figure, const std::string& fileName) {
    const int row = text.cursorRow(), column = text.cursorColumn(), colour = text.colour();
    writeStatusLineOfFile(text, figure, fileName);
    text.setColour(colour);
    text.locate(row, column);
}

void writeStatusLineOfFile(TextOutput& text, const LoadedFigure& figure, const std::string& fileName) {
    text.locate(kStatusRow, kStatusColumn);
    // Blanks the whole field, so that a shorter text leaves no tail of a longer one.
    text.print(std::string(kStatusWidth, ' '));
    text.setColour(14);
    text.locate(kStatusRow, kStatusColumn);
    // Cut to the status line, so that a long library name never runs into the work area.
    const std::string status =
        figure.notSaved ? std::string(kNewFigureName) : "SOMA" + figure.figureNumber + " in " + fileName;
    // "SOMA12 in MINE.HTM" takes 18 of the 27 columns; number and file name together have 19
    // before the end is cut.
    text.printLine(std::string_view(status).substr(0, kStatusWidth));
}

}  // namespace kaldo
