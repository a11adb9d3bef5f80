// Manual figure entry: the user builds the figure level by level on a 16 x 16 map, with the
// three-dimensional view redrawn after every extended key.
#include "editor/FigureEditor.h"

#include <algorithm>
#include <string>

#include "platform/NumberForms.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/Program.h"
#include "view/Rotation.h"

namespace kaldo {

namespace {

constexpr int kEditorLimit = 16;            // levels, rows and columns the editor reaches
constexpr std::int16_t kEditorCube = 9;     // a cube without a piece
constexpr int kMapTop = 5;                  // map row r is screen row r + 5
constexpr int kMapLeft = 10;                // map column c is screen column c + 10
constexpr int kCountRow = 22;
constexpr int kCountColumn = 13;

struct EditorCursor {
    int level = 1;
    int row = 1;
    int column = 1;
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

void writeHelpLines(Console& console) {
    console.color(14);
    console.locate(1, 1);
    console.printLine("[PgUp]/[PgDn]=Level Up/Dn [Esc]=StopEditing");
    console.printLine("[Up][Dn][Left][Right] Move [Ins]=Set/Res");
    console.printLine("[Del]=Clear  [Home]/[End]=Rotates");
}

void showLevel(Program& program, const EditorCursor& at) {
    Console& console = program.console;
    const Grid& grid = program.state.grid;

    console.locate(4, 1);
    console.color(12);
    console.printLine("Level " + integerForm(at.level));

    for (int t = 1; t <= kEditorLimit; ++t) {
        console.locate(t + 4, 1);
        console.color(12);
        console.print(scaleMark());
    }
    console.locate(21 - at.level, 1);
    console.color(14);
    console.print(levelMark());

    console.color(2);
    for (int r = 1; r <= kEditorLimit; ++r)
        for (int c = 1; c <= kEditorLimit; ++c) {
            console.locate(r + kMapTop, c + kMapLeft);
            console.print(grid.at(at.level, r, c) != 0 ? "*" : ".");
        }
    console.locate(at.row + kMapTop, at.column + kMapLeft);
    console.color(15);
    console.print(grid.at(at.level, at.row, at.column) != 0 ? "*" : ".");

    const long count = editorCubeCount(grid);
    console.locate(kCountRow, kCountColumn);
    console.color(countColour(count));
    console.printLine(integerForm(count) + " Cubes");
}

// The steps of one extended key, in their fixed order. Returns after the figure has been drawn
// (by the turn, or afresh for every other key).
void applyExtendedKey(Program& program, EditorCursor& at, std::uint8_t scan) {
    if (scan == keys::kRight) ++at.column;
    if (scan == keys::kLeft) --at.column;
    at.column = std::clamp(at.column, 1, kEditorLimit);
    if (scan == keys::kDown) ++at.row;
    if (scan == keys::kUp) --at.row;
    at.row = std::clamp(at.row, 1, kEditorLimit);
    if (scan == keys::kPgUp) ++at.level;
    if (scan == keys::kPgDn) --at.level;
    at.level = std::clamp(at.level, 1, kEditorLimit);

    std::int16_t& cell = program.state.grid.at(at.level, at.row, at.column);
    if (scan == keys::kIns) cell = cell == 0 ? kEditorCube : 0;
    if (scan == keys::kDel) cell = 0;

    if (scan == keys::kHome) {
        turnHome(program);
        return;
    }
    if (scan == keys::kEnd) {
        turnEnd(program);
        return;
    }
    drawFigure(program);
}

}  // namespace

void editFigure(Program& program) {
    Console& console = program.console;
    console.files().closeAll();
    drawFrame(console);
    console.discardKeys();
    console.color(15);
    console.printLine("Manual Figure Entry.");

    const std::string answer = console.readLine("Erase figure: [Y]es / [N]o: ");
    if (isYes(answer)) {
        program.state.grid.clear();
        drawFigure(program);
    }

    drawFrame(console);
    writeHelpLines(console);

    EditorCursor at;
    showLevel(program, at);
    for (;;) {
        const Key key = console.waitKey();
        if (key.isChar(keys::kEsc)) {
            drawFrame(console);
            normaliseAndDraw(program);
            return;
        }
        if (key.kind != Key::Kind::Extended) continue;
        applyExtendedKey(program, at, key.code);
        showLevel(program, at);
    }
}

}  // namespace kaldo
