#include "library/FigureIndexPage.h"

#include <algorithm>
#include <string>

#include "base/AsciiCase.h"
#include "library/FigureIndex.h"
#include "library/FigureIndexFile.h"
#include "library/FigureSelection.h"
#include "library/IndexSearch.h"
#include "library/LibraryFormat.h"
#include "library/LibraryReader.h"
#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/FigureScreen.h"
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
constexpr std::size_t kWordsWidth = 20;  // the typed words shown and kept
constexpr std::size_t kSearchedWidth = 4096;  // how much of a description the words are looked for in

std::string fitted(std::string text, std::size_t width = kWorkWidth) {
    text.resize(width, ' ');
    return text;
}


// Reads the index of the open library again when its file has changed; a long read says so in
// the work area while it runs, and the frame is drawn again behind it. False when the library
// cannot be read.
bool refreshIndex(TextOutput& text, Keyboard& keys, OpenLibrary& library) {
    const std::string name = library.fileNameOnDisk();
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
    const bool read = library.refreshIndex(progress);
    if (said) drawFrame(text);
    return read;
}

// Loads the figure of the index as the figure search does when it meets its tag line; false when
// the line is no longer a tag (the file has changed under the index).
bool loadIndexedFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure,
                       const FigureIndexEntry& entry) {
    Keyboard& keys = screen.keys;
    FigureBlock block;
    if (!library.loadIndexed(entry, block, figure, [&keys] { keys.keepAlive(); })) return false;
    showFigureBlock(screen.text, figure, block);
    figure.notSaved = false;  // a figure of the library
    return true;
}

std::string cubesText(const FigureIndexEntry& entry) {
    if (entry.cubes == FigureIndexEntry::kTooLarge) return "  --";
    std::string text = std::to_string(entry.cubes);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
}

// The page's cursor: the highlighted figure, the first figure shown, and the typed number or
// words (a search by words starts with a letter); the last words searched for stay for F3.
struct IndexCursor {
    std::size_t highlight = 0;
    std::size_t top = 0;
    std::string typed;
    bool typedFound = true;
    bool words = false;
    std::string lastWords;
};

// "= 10" (a figure moved or turned onto the earlier figure 10) or "= 10, mirror" (its mirror image).
std::string twinText(const FigureIndex& index, const FigureTwin& twin) {
    return "= " + std::string(index[twin.first].figureNumber()) + (twin.mirror ? ", mirror" : "");
}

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

void drawPage(TextOutput& text, const OpenLibrary& library, const IndexCursor& at, std::size_t loaded) {
    const FigureIndex& index = library.index();

    text.setColour(11);
    text.locate(1, 1);
    text.print(fitted(library.fileName() + ", figure " + std::to_string(at.highlight + 1) + " of " +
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
        // A twin names the first earlier figure of its shape at the row's end, the description
        // cut one blank before it.
        const FigureTwin* twin = index.twinOf(i);
        const std::string twinMark = twin ? twinText(index, *twin) : std::string();
        if (twin) row = fitted(row, kPageWidth - twinMark.size() - 1) + " ";
        text.print(fitted(row, kPageWidth - twinMark.size()));
        if (twin) {
            const int colour = text.colour();
            text.setColour(13);
            text.print(twinMark);
            text.setColour(colour);
        }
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
    } else if (at.words) {
        text.setColour(11);
        text.print("Find: ");
        text.setColour(at.typedFound ? 15 : 12);
        text.print(at.typed);
        const std::string after = at.typedFound ? "  [F3]/[Shift+F3]=Next/Prev" : "  NOT found.";
        text.setColour(at.typedFound ? 3 : 12);
        text.print(fitted(after, kPageWidth - 27 - 6 - at.typed.size()));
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

// The descriptions of every figure, all their lines, read once for a search by words.
const std::vector<std::string>& searchedDescriptions(std::vector<std::string>& read, const FigureIndex& index) {
    if (read.size() != index.size()) read = figureDescriptions(index, 0, index.size(), kSearchedWidth, DescriptionLines::All);
    return read;
}

// The typed words again: the first figure they find; F3 and Shift+F3: the next one after the
// pointer, or before it. None: the pointer stays and the words say so.
void findWords(IndexCursor& at, const FigureIndex& index, const std::vector<std::string>& descriptions,
               std::size_t from, SearchDirection direction) {
    const std::size_t found = from == npos ? npos : findByWords(index, descriptions, at.typed, from, direction);
    at.typedFound = found != npos;
    at.lastWords = at.typed;
    if (!at.typedFound) return;
    at.highlight = found;
    if (found < at.top || found >= at.top + kIndexPageRows) at.top = pageTopFor(found, index.size());
}

bool isNumberCharacter(std::uint8_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// Enter on the page: the steps of F1 after the number has been typed.
void loadFromIndex(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure, const FigureIndexEntry& entry) {
    TextOutput& text = screen.text;
    text.setColour(11);  // the colour F1 has drawn this frame in, right after reading the number
    drawFrame(text);
    figure.figureNumber = std::string(entry.figureNumber());
    if (!loadIndexedFigure(screen, library, figure, entry)) {
        frameWithMessage(text, {"The figure number " + figure.figureNumber + " is NOT found."});
        return;
    }
    showLoadedFigure(screen, library.name(), figure, Marker::Solve);
}

void libraryProblem(TextOutput& text, const std::string& message) {
    frameWithMessage(text, {std::string_view(message).substr(0, kWorkWidth)});
}

}  // namespace

void figureIndexPage(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure) {
    TextOutput& text = screen.text;
    Picture& picture = screen.picture;
    Keyboard& keys = screen.keys;
    library.followFileChanges();
    const int colour = text.colour();

    drawFrame(text);
    if (!refreshIndex(text, keys, library)) {
        libraryProblem(text, "File (" + library.name() + ") NOT found.");
        return;
    }
    const FigureIndex& index = library.index();
    if (index.size() == 0) {
        libraryProblem(text, "NO figure is found in " + library.fileName() + ".");
        return;
    }
    std::size_t loaded = library.figureLoaded();
    // The screen behind the page, as leaving it without the page's wide rows would find it.
    const Picture::ScreenCopy behind = picture.copyScreen();

    std::vector<std::string> descriptions;  // read at the first search by words
    IndexCursor at;
    at.highlight = loaded != npos ? loaded : 0;
    at.top = pageTopFor(at.highlight, index.size());
    keys.discardKeys();
    for (;;) {
        // The descriptions are read at the index's offsets: a library replaced or changed while
        // the page is open is read again first.
        if (library.indexChanged()) {
            if (!refreshIndex(text, keys, library) || index.size() == 0) {
                picture.restoreScreen(behind);
                libraryProblem(text, "The library " + library.fileName() + " has changed: NO figure.");
                return;
            }
            loaded = npos;
            descriptions.clear();
            at.highlight = std::min(at.highlight, index.size() - 1);
            at.typed.clear();
            at.typedFound = true;
            at.words = false;
            keepInView(at, index.size());
        }
        drawPage(text, library, at, loaded);
        // The keys of the page's last two lines, for a display that names them elsewhere.
        std::vector<std::string> named = {"Up Dn PgUp PgDn Home End=Move", "0-9=Number", "Enter=Load", "Esc=Back"};
        if (at.words) named.insert(named.begin() + 2, "F3 Shift+F3=Next/Previous match");
        keys.nameKeys(std::move(named));
        const Key key = keys.waitKey();
        if (key.isChar(keys::kEsc)) {
            picture.restoreScreen(behind);
            text.setColour(colour);  // the frame in the colour it would have been drawn in without the page
            drawFrame(text);
            return;
        }
        if (key.isChar(keys::kEnter)) {
            picture.restoreScreen(behind);
            loadFromIndex(screen, library, figure, index[at.highlight]);
            return;
        }
        const bool nextMatch = key.isExtended(keys::kF3), previousMatch = key.isExtended(keys::kShiftF3);
        if ((nextMatch || previousMatch) && (at.words || (at.typed.empty() && !at.lastWords.empty()))) {
            at.typed = at.lastWords;
            at.words = true;
            const std::size_t from = nextMatch ? at.highlight + 1 : (at.highlight > 0 ? at.highlight - 1 : npos);
            findWords(at, index, searchedDescriptions(descriptions, index), from,
                      nextMatch ? SearchDirection::Forward : SearchDirection::Back);
        } else if (key.kind == Key::Kind::Extended) {
            at.typed.clear();
            at.typedFound = true;
            at.words = false;
            moveByKey(at, key.code, index.size());
        } else if (key.isChar(keys::kBackspace)) {
            if (!at.typed.empty()) at.typed.pop_back();
            if (at.words && !at.typed.empty()) {
                findWords(at, index, searchedDescriptions(descriptions, index), 0, SearchDirection::Forward);
            } else {
                at.words = false;
                jumpToTyped(at, index);
            }
        } else if (at.words ? key.code >= ' ' && key.code != 127 && at.typed.size() < kWordsWidth
                            : at.typed.empty() && startsWordSearch(key.code)) {
            at.words = true;
            at.typed.push_back(static_cast<char>(key.code));
            findWords(at, index, searchedDescriptions(descriptions, index), 0, SearchDirection::Forward);
        } else if (!at.words && isNumberCharacter(key.code) && at.typed.size() < kNumberWidth) {
            at.typed.push_back(upperCase(static_cast<char>(key.code)));
            jumpToTyped(at, index);
        }
    }
}

void previousFigure(FigureScreen& screen, OpenLibrary& library, LoadedFigure& figure) {
    TextOutput& text = screen.text;
    library.followFileChanges();

    drawFrame(text);
    const std::string number = figure.figureNumber;
    figure.figureNumber.clear();
    const std::size_t target = refreshIndex(text, screen.keys, library) ? library.figureBefore() : OpenLibrary::npos;
    if (target == OpenLibrary::npos) {
        // A step back that finds nothing changes nothing: the figure, its number and where the
        // library stands stay (a closed library is opened at its start, where next figure would
        // start it again).
        figure.figureNumber = number;
        frameWithMessage(text, {"Start Of File.", "NO Previous figure is found."});
        if (library.standing() == LibraryStanding::Closed) library.startAgain();
        return;
    }
    if (loadIndexedFigure(screen, library, figure, library.index()[target])) {
        showLoadedFigure(screen, library.name(), figure, Marker::SolveTextOrNext);
        return;
    }
    frameWithMessage(text, {"Start Of File.", "NO Previous figure is found."});
    library.ranPastTheEnd();
}

}  // namespace kaldo
