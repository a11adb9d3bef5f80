// Manual figure entry: the user builds the figure level by level on a 16 x 16 map, with the
// three-dimensional view redrawn after every extended key.
#include "editor/FigureEditor.h"

#include <algorithm>
#include <string>

#include "base/NumberForms.h"
#include "editor/EditHistory.h"
#include "model/Figure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/Picture.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/Rotation.h"

namespace kaldo {

namespace {

constexpr int kEditorLimit = 16;            // levels, rows and columns the editor reaches
constexpr std::int16_t kEditorCube = 9;     // a cube without a piece
constexpr int kMapTop = 5;                  // map row r is screen row r + 5
constexpr int kMapLeft = 10;                // map column c is screen column c + 10
constexpr int kCountRow = 22;
constexpr int kCountColumn = 13;
constexpr int kBelowLegendRow = 23;
constexpr int kAddedKeysRow = 25;           // below the map, the count and the legend
constexpr int kWorkAreaRight = 50;
constexpr int kDim = 8;                     // dark grey: the level below
constexpr char kBelowMark = '\xFA';         // "·"

struct EditorCursor {
    int level = 1;
    int row = 1;
    int column = 1;
    bool showBelow = false;  // Tab: the cubes of the level below, faint, under the empty cells
};

// What the editor's count line shows now: a shorter count clears what the longer one left.
struct CountField {
    std::size_t width = 0;
};

// What the editor works on: the figure it writes and what it draws the figure with.
struct EditorParts {
    TextOutput& text;
    Picture& picture;
    Figure& figure;
    bool singleColour;
    FaceColours& faces;

    void drawFigure() const { kaldo::drawFigure(text, picture, figure.grid, singleColour, faces); }
    void normaliseAndDraw() const {
        normalise(figure);
        drawFigure();
    }
};

const std::string& scaleMark() {
    static const std::string text = "\xFE  ";   // "■  "
    return text;
}
const std::string& levelMark() {
    static const std::string text = "\xFE<-";   // "■<-"
    return text;
}

// Counts every non-zero cell of the grid, border cells included.
long editorCubeCount(const Grid& grid) {
    long count = 0;
    for (int l = 0; l < kGridSize; ++l)
        for (int r = 0; r < kGridSize; ++r)
            for (int c = 0; c < kGridSize; ++c)
                if (grid.at(l, r, c) != 0) ++count;
    return count;
}

// Light green for counts a piece set can fill (a multiple of 4, or of 4 plus 3), else light red.
int countColour(long count) {
    if (count == 0) return 12;
    const long rest = count % 4;
    return (rest == 0 || rest == 3) ? 10 : 12;
}

void printChar(TextOutput& text, char ch) { text.print(std::string_view(&ch, 1)); }

void writeHelpLines(TextOutput& text) {
    text.setColour(14);
    text.locate(1, 1);
    text.printLine("[PgUp]/[PgDn]=Level Up/Dn [Esc]=StopEditing");
    text.printLine("[Up][Dn][Left][Right] Move [Ins]=Set/Res");
    text.printLine("[Del]=Clear  [Home]/[End]=Rotates");
    // The keys added to the editor, on rows the old editor leaves empty.
    text.locate(kAddedKeysRow, 1);
    text.printLine("[Ctrl+Z]=Undo [Ctrl+Y]=Redo [Tab]=Level below");
}

void showLevel(TextOutput& text, const Grid& grid, const EditorCursor& at, CountField& countField) {
    text.locate(4, 1);
    text.setColour(12);
    text.printLine("Level " + printedNumber(at.level));

    for (int t = 1; t <= kEditorLimit; ++t) {
        text.locate(t + 4, 1);
        text.setColour(12);
        text.print(scaleMark());
    }
    text.locate(21 - at.level, 1);
    text.setColour(14);
    text.print(levelMark());

    auto below = [&](int r, int c) {
        return at.showBelow && at.level > 1 && grid.at(at.level, r, c) == 0 && grid.at(at.level - 1, r, c) != 0;
    };
    for (int r = 1; r <= kEditorLimit; ++r)
        for (int c = 1; c <= kEditorLimit; ++c) {
            text.locate(r + kMapTop, c + kMapLeft);
            text.setColour(below(r, c) ? kDim : 2);
            printChar(text, below(r, c) ? kBelowMark : (grid.at(at.level, r, c) != 0 ? '*' : '.'));
        }
    text.locate(at.row + kMapTop, at.column + kMapLeft);
    text.setColour(15);
    printChar(text, below(at.row, at.column) ? kBelowMark
                                                 : (grid.at(at.level, at.row, at.column) != 0 ? '*' : '.'));
    if (at.showBelow) {
        text.locate(kBelowLegendRow, kMapLeft + 1);
        text.setColour(kDim);
        text.print(std::string(1, kBelowMark) + " = a cube on the level below");
    }

    const long count = editorCubeCount(grid);
    text.locate(kCountRow, kCountColumn);
    text.setColour(countColour(count));
    const std::string cubes = printedNumber(count) + " Cubes";
    text.printLine(cubes + std::string(countField.width > cubes.size() ? countField.width - cubes.size() : 0, ' '));
    countField.width = cubes.size();
}

void clearBelowLegend(TextOutput& text) {
    text.locate(kBelowLegendRow, kMapLeft + 1);
    text.print(std::string(kWorkAreaRight - kMapLeft, ' '));
}

// The steps of one extended key, in their fixed order. Returns after the figure has been drawn
// (by the turn, or afresh for every other key).
void applyExtendedKey(const EditorParts& parts, EditorCursor& at, std::uint8_t scan) {
    if (scan == keys::kRight) ++at.column;
    if (scan == keys::kLeft) --at.column;
    at.column = std::clamp(at.column, 1, kEditorLimit);
    if (scan == keys::kDown) ++at.row;
    if (scan == keys::kUp) --at.row;
    at.row = std::clamp(at.row, 1, kEditorLimit);
    if (scan == keys::kPgUp) ++at.level;
    if (scan == keys::kPgDn) --at.level;
    at.level = std::clamp(at.level, 1, kEditorLimit);

    std::int16_t& cell = parts.figure.grid.at(at.level, at.row, at.column);
    if (scan == keys::kIns) cell = cell == 0 ? kEditorCube : 0;
    if (scan == keys::kDel) cell = 0;

    if (scan == keys::kHome || scan == keys::kEnd) {
        turnGrid(parts.figure.grid, scan == keys::kHome ? Turn::Home : Turn::End);
        parts.normaliseAndDraw();
        return;
    }
    parts.drawFigure();
}

// The same cubes in the same places (whatever pieces a solve wrote on them) and the same counts.
bool sameFigure(const Figure& a, const Figure& b) {
    if (a.levelCount != b.levelCount || a.rowCount != b.rowCount || a.columnCount != b.columnCount) return false;
    const std::int16_t* x = &a.grid.cells[0][0][0];
    const std::int16_t* y = &b.grid.cells[0][0][0];
    for (std::size_t i = 0; i < sizeof a.grid / sizeof *x; ++i)
        if ((x[i] != 0) != (y[i] != 0)) return false;
    return true;
}

}  // namespace

EditOutcome editFigure(TextOutput& text, Picture& picture, Keyboard& keys, OpenFiles& files, Figure& figure, bool singleColour, FaceColours& faces,
                const FigureChange* outside) {
    const EditorParts parts{text, picture, figure, singleColour, faces};
    files.closeAll();
    drawFrame(text);
    keys.discardKeys();
    text.setColour(15);
    text.printLine("Manual Figure Entry.");

    EditHistory history;
    const Figure atStart = figure;
    const bool outsideUndoable = outside != nullptr && sameFigure(outside->after, figure);
    if (outsideUndoable) {
        history.begin(outside->before);
        history.commit(figure);
    }
    const std::string answer = keys.readLine("Erase figure: [Y]es / [N]o: ");
    const bool erased = isYes(answer);
    if (erased) {
        history.begin(figure);
        figure.grid.clear();
        history.commit(figure);
        parts.drawFigure();
    }

    drawFrame(text);
    writeHelpLines(text);

    EditorCursor at;
    CountField countField;
    showLevel(text, figure.grid, at, countField);
    for (;;) {
        const Key key = keys.waitKey();
        if (key.isChar(keys::kEsc)) {
            drawFrame(text);
            parts.normaliseAndDraw();
            return {erased && !sameFigure(atStart, figure), outsideUndoable && sameFigure(outside->before, figure)};
        }
        if (key.isChar(keys::kCtrlZ) || key.isChar(keys::kCtrlY)) {
            const bool changed = key.isChar(keys::kCtrlZ) ? history.undo(figure) : history.redo(figure);
            if (!changed) continue;
            parts.drawFigure();
            showLevel(text, figure.grid, at, countField);
            continue;
        }
        if (key.isChar(keys::kTab)) {
            at.showBelow = !at.showBelow;
            if (!at.showBelow) clearBelowLegend(text);
            showLevel(text, figure.grid, at, countField);
            continue;
        }
        if (key.kind != Key::Kind::Extended) continue;
        history.begin(figure);
        applyExtendedKey(parts, at, key.code);
        history.commit(figure);
        showLevel(text, figure.grid, at, countField);
    }
}

}  // namespace kaldo
