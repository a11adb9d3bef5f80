#include "library/FigureIndexPage.h"

#include <algorithm>
#include <string>

#include "base/AsciiCase.h"
#include "library/FigureIndex.h"
#include "library/FigureIndexFile.h"
#include "library/FigureSelection.h"
#include "library/LibraryCursor.h"
#include "library/LibraryFormat.h"
#include "library/LibraryParts.h"
#include "library/LibraryReader.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/Frame.h"

namespace kaldo {

namespace {

constexpr std::size_t npos = FigureIndex::npos;
constexpr std::size_t kWorkWidth = 50;
constexpr int kFirstEntryRow = 3;
constexpr std::size_t kNumberWidth = FigureIndexEntry::kNumberSize;
// The page's rows under its heading run to the screen's edge, over the view rectangle and the
// status line, which are put back when the page is left.
constexpr std::size_t kPageWidth = kTextColumns;
constexpr std::size_t kDescriptionWidth = kPageWidth - 16;  // columns 17 to 80
constexpr char kPointer = '\x10';              // "►"
const std::string kBehindEndMark = "(behind end) ";

std::string fitted(std::string text, std::size_t width = kWorkWidth) {
    text.resize(width, ' ');
    return text;
}

std::string libraryFileName(const LibraryParts& library) { return library.figure.libraryName + ".HTM"; }

// Reads the index of the open library again when its file has changed; a long read says so in
// the work area while it runs, and the frame is drawn again behind it. False when the library
// cannot be read.
bool refreshIndex(LibraryParts& library) {
    TextOutput& text = library.text;
    Keyboard& keys = library.keys;
    OpenFiles& files = library.files;
    const std::string name = files.resolve(libraryFileName(library));
    bool said = false;
    auto progress = [&] {
        if (!said) {
            said = true;
            text.setColour(10);
            text.locate(10, 1);
            text.print(std::string_view("Reading the figures of " + name + " ...").substr(0, kWorkWidth));
        }
        keys.keepAlive();
    };
    const bool read = refreshFigureIndex(library.figureIndex, files.diskPath(name), progress);
    if (said) drawFrame(text);
    return read;
}

// Opens the library again, moves to the figure's tag line and loads its block, as the figure
// search does when it meets that line; the library cursor moves to where the reading stopped. The
// lookup is NotFound when the line is no longer a tag (the file has changed under the index).
void loadIndexedFigure(LibraryParts& library, const FigureIndexEntry& entry) {
    OpenFiles& files = library.files;
    LoadedFigure& figure = library.figure;
    files.close(kLibraryFile);
    std::string line;
    const bool atTag = files.openForReading(kLibraryFile, libraryFileName(library)) &&
                       files.seek(kLibraryFile, entry.offset) && files.readLine(kLibraryFile, line) &&
                       line.find("/SOMAEND") == std::string::npos && line.find("/SOMA") != std::string::npos;
    if (!atTag) {
        cursorToFile(library.cursor, files, figure.libraryName);
        figure.lookup = FigureLookup::NotFound;
        return;
    }
    FigureBlock block;
    Keyboard& keys = library.keys;
    readBlock(*files.lines(kLibraryFile), line, entry.offset, block, figure, [&keys] { keys.keepAlive(); });
    cursorToFile(library.cursor, files, figure.libraryName, &block);
    showFigureBlock(library.text, figure, block);
}

// The figure the library cursor stands just behind, which is the one last loaded; npos when the
// library is closed, when next or previous figure ran past an end, or when the last search found
// nothing.
std::size_t loadedFigure(const FigureIndex& index, const LibraryCursor& cursor, FigureLookup lookup) {
    if (cursor.closed || lookup != FigureLookup::Found) return npos;
    return index.figureEndingAt(cursor.readFrom);
}

void reopenLibrary(LibraryParts& library) { cursorToStart(library.cursor, library.files, library.figure.libraryName); }

std::string cubesText(const FigureIndexEntry& entry) {
    if (entry.cubes == FigureIndexEntry::kTooLarge) return "  --";
    std::string text = std::to_string(entry.cubes);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

// The page's cursor: the highlighted figure, the first figure shown, and the typed number.
struct IndexCursor {
    std::size_t highlight = 0;
    std::size_t top = 0;
    std::string typed;
    bool typedFound = true;
};

std::size_t lastTop(std::size_t figures) { return figures > kIndexPageRows ? figures - kIndexPageRows : 0; }

// Pages start at multiples of the page size, the last one ends at the last figure.
std::size_t pageTopFor(std::size_t highlight, std::size_t figures) {
    return std::min(highlight - highlight % kIndexPageRows, lastTop(figures));
}

void keepInView(IndexCursor& at, std::size_t figures) {
    if (at.highlight < at.top) at.top = at.highlight;
    if (at.highlight >= at.top + kIndexPageRows) at.top = at.highlight + 1 - kIndexPageRows;
    at.top = std::min(at.top, lastTop(figures));
}

void drawPage(LibraryParts& library, const IndexCursor& at, std::size_t loaded) {
    TextOutput& text = library.text;
    const FigureIndex& index = library.figureIndex;

    text.setColour(11);
    text.locate(1, 1);
    text.print(fitted(libraryFileName(library) + ", figure " + std::to_string(at.highlight + 1) + " of " +
                         std::to_string(index.size())));
    text.setColour(3);
    text.locate(2, 1);
    text.print(fitted(" Number  Cubes  Description"));

    const std::vector<std::string> descriptions = figureDescriptions(index, at.top, kIndexPageRows, kDescriptionWidth,
                                                                     DescriptionLines::All);
    for (std::size_t k = 0; k < kIndexPageRows; ++k) {
        const std::size_t i = at.top + k;
        text.locate(kFirstEntryRow + static_cast<int>(k), 1);
        if (i >= index.size()) {
            text.setColour(15);
            text.print(fitted({}, kPageWidth));
            continue;
        }
        const FigureIndexEntry& entry = index[i];
        text.setColour(i == at.highlight ? 14 : (i == loaded ? 10 : 15));
        std::string row(1, i == at.highlight ? kPointer : ' ');
        row += fitted(std::string(entry.figureNumber()), kNumberWidth);
        // A figure behind the end line is reached from here and by previous figure only.
        row += "  " + cubesText(entry) + "  " + (entry.behindEnd ? kBehindEndMark + descriptions[k] : descriptions[k]);
        text.print(fitted(row, kPageWidth));
        // The cube count in colour 13: an earlier figure is the same shape (moved, turned or mirrored).
        if (entry.earlierTwin) {
            const int colour = text.colour();
            text.locate(kFirstEntryRow + static_cast<int>(k), static_cast<int>(kNumberWidth) + 4);
            text.setColour(13);
            text.print(cubesText(entry));
            text.setColour(colour);
        }
    }

    text.setColour(3);
    text.locate(25, 1);
    text.print(fitted("[Up][Dn][PgUp][PgDn][Home][End]=Move [0-9]=Number", kPageWidth));
    text.locate(26, 1);
    text.print(fitted("[Enter]=Load  [Esc]=Back", 27));
    if (at.typed.empty()) {
        text.print(fitted({}, kPageWidth - 27));
    } else {
        text.setColour(11);
        text.print("Number: ");
        text.setColour(at.typedFound ? 15 : 12);
        text.print(fitted(at.typed, kPageWidth - 27 - 8));
    }
}

void jumpToTyped(IndexCursor& at, const FigureIndex& index) {
    if (at.typed.empty()) {
        at.typedFound = true;
        return;
    }
    const std::size_t found = index.firstStartingWith(at.typed);
    at.typedFound = found != npos;
    if (!at.typedFound) return;
    at.highlight = found;
    if (found < at.top || found >= at.top + kIndexPageRows) at.top = pageTopFor(found, index.size());
}

void moveByKey(IndexCursor& at, std::uint8_t scan, std::size_t figures) {
    const std::size_t last = figures - 1;
    switch (scan) {
        case keys::kUp:
            if (at.highlight > 0) --at.highlight;
            break;
        case keys::kDown:
            if (at.highlight < last) ++at.highlight;
            break;
        case keys::kPgUp:
            at.highlight = at.highlight > kIndexPageRows ? at.highlight - kIndexPageRows : 0;
            at.top = at.top > kIndexPageRows ? at.top - kIndexPageRows : 0;
            break;
        case keys::kPgDn:
            at.highlight = std::min(at.highlight + kIndexPageRows, last);
            at.top += kIndexPageRows;
            break;
        case keys::kHome:
            at.highlight = 0;
            break;
        case keys::kEnd:
            at.highlight = last;
            break;
        default:
            return;
    }
    keepInView(at, figures);
}

bool isNumberCharacter(std::uint8_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Enter on the page: the steps of F1 after the number has been typed.
void loadFromIndex(LibraryParts& library, const FigureIndexEntry& entry) {
    TextOutput& text = library.text;
    LoadedFigure& figure = library.figure;
    text.setColour(11);  // the colour F1 has drawn this frame in, right after reading the number
    drawFrame(text);
    figure.figureNumber = std::string(entry.figureNumber());
    figure.lookup = FigureLookup::Found;
    loadIndexedFigure(library, entry);
    if (figure.lookup == FigureLookup::NotFound) {
        frameWithMessage(text, {"The figure number " + figure.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(library, Marker::Solve);
}

void libraryProblem(TextOutput& text, const std::string& message) {
    frameWithMessage(text, {std::string_view(message).substr(0, kWorkWidth)});
}

}  // namespace

void figureIndexPage(LibraryParts& library) {
    TextOutput& text = library.text;
    Picture& picture = library.picture;
    Keyboard& keys = library.keys;
    OpenFiles& files = library.files;
    // The figure the library cursor stands behind, before anything moves it.
    checkCursor(library.cursor, files, library.figure.libraryName);
    const LibraryCursor cursor = library.cursor;
    const FigureLookup lookup = library.figure.lookup;
    const int colour = text.colour();

    drawFrame(text);
    if (!refreshIndex(library)) {
        libraryProblem(text, "File (" + library.figure.libraryName + ") NOT found.");
        return;
    }
    const FigureIndex& index = library.figureIndex;
    if (index.size() == 0) {
        libraryProblem(text, "NO figure is found in " + libraryFileName(library) + ".");
        return;
    }
    std::size_t loaded = loadedFigure(index, cursor, lookup);
    // The screen behind the page, as leaving it without the page's wide rows would find it.
    const Picture::ScreenCopy behind = picture.copyScreen();

    IndexCursor at;
    at.highlight = loaded != npos ? loaded : 0;
    at.top = pageTopFor(at.highlight, index.size());
    keys.discardKeys();
    for (;;) {
        // The descriptions are read at the index's offsets: a library replaced or changed while
        // the page is open is read again first.
        if (figureIndexFileChanged(index)) {
            if (!refreshIndex(library) || index.size() == 0) {
                picture.restoreScreen(behind);
                libraryProblem(text, "The library " + libraryFileName(library) + " has changed: NO figure.");
                return;
            }
            loaded = npos;
            at.highlight = std::min(at.highlight, index.size() - 1);
            at.typed.clear();
            at.typedFound = true;
            keepInView(at, index.size());
        }
        drawPage(library, at, loaded);
        const Key key = keys.waitKey();
        if (key.isChar(keys::kEsc)) {
            picture.restoreScreen(behind);
            text.setColour(colour);  // the frame in the colour it would have been drawn in without the page
            drawFrame(text);
            return;
        }
        if (key.isChar(keys::kEnter)) {
            picture.restoreScreen(behind);
            loadFromIndex(library, index[at.highlight]);
            return;
        }
        if (key.kind == Key::Kind::Extended) {
            at.typed.clear();
            at.typedFound = true;
            moveByKey(at, key.code, index.size());
        } else if (key.isChar(keys::kBackspace)) {
            if (!at.typed.empty()) at.typed.pop_back();
            jumpToTyped(at, index);
        } else if (isNumberCharacter(key.code) && at.typed.size() < kNumberWidth) {
            at.typed.push_back(upperCase(static_cast<char>(key.code)));
            jumpToTyped(at, index);
        }
    }
}

void previousFigure(LibraryParts& library) {
    TextOutput& text = library.text;
    OpenFiles& files = library.files;
    LoadedFigure& figure = library.figure;
    // The library cursor decides which figure is the loaded one. Past an end of the library (the
    // last F7 or Shift+F7 ran out) the previous figure is the last one; where no figure has just
    // been loaded, it is the last one before the cursor.
    const FigureLookup lookup = figure.lookup;
    const bool pastAnEnd = lookup == FigureLookup::RanPastLast;
    checkCursor(library.cursor, files, figure.libraryName);
    const LibraryCursor cursor = library.cursor;
    const bool open = !cursor.closed;

    drawFrame(text);
    const std::string number = figure.figureNumber;
    figure.figureNumber.clear();
    figure.lookup = FigureLookup::Found;
    std::size_t target = npos;
    if (refreshIndex(library) && library.figureIndex.size() > 0 && (open || pastAnEnd)) {
        const FigureIndex& index = library.figureIndex;
        if (pastAnEnd) {
            target = index.size() - 1;
        } else if (const std::size_t loaded = loadedFigure(index, cursor, lookup); loaded != npos) {
            target = loaded > 0 ? loaded - 1 : npos;
        } else if (const std::size_t before = index.figuresBefore(cursor.readFrom); before > 0) {
            target = before - 1;
        }
    }
    if (target != npos) {
        loadIndexedFigure(library, library.figureIndex[target]);
        if (figure.lookup == FigureLookup::Found) {
            showLoadedFigure(library, Marker::SolveTextOrNext);
            return;
        }
    }
    // A step back that finds nothing changes nothing: the figure, its number and the library
    // cursor stay (a closed library is opened at its start, where next figure would start it
    // again).
    if (target == npos) {
        figure.figureNumber = number;
        figure.lookup = lookup;
        frameWithMessage(text, {"Start Of File.", "NO Previous figure is found."});
        if (!open) reopenLibrary(library);
        return;
    }
    figure.lookup = FigureLookup::RanPastLast;
    frameWithMessage(text, {"Start Of File.", "NO Previous figure is found."});
    reopenLibrary(library);
}

}  // namespace kaldo
