/*
 * Prints the grid as text from the highest level down, with a blank line after each level. The
 * line total decides between a single unlabelled view, which returns without reading a key, and
 * labelled pages with a prompt between them. Both ways build their rows through writeCells.
 */
#include "textview/TextView.h"

#include <algorithm>
#include <string>

#include "base/NumberForms.h"
#include "model/Figure.h"
#include "platform/Keyboard.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/Frame.h"

namespace kaldo {

namespace {

constexpr const char* kTitle = "This is the Figure in text.";

// The cells of one row of a level, columns 1 to `columns`, each in the one-digit picture.
void writeCells(TextOutput& text, const Grid& grid, int level, int row, int columns) {
    std::string line;
    for (int c = 1; c <= columns; ++c) {
        const int v = grid.at(level, row, c);
        if (v >= 0 && v <= 9) {
            line.push_back(static_cast<char>('0' + v));
        } else {
            // A value outside 0 to 9 takes more than one character and shifts the rest of its row
            // to the right.
            line += numberInPicture(v, "#");
        }
    }
    text.print(line);
}

}  // namespace

void textView(TextOutput& text, Keyboard& keys, const Figure& figure) {
    drawFrame(text);

    // A grid turned while empty has counts of -15: nothing to show, like a grid never loaded.
    const bool anything = figure.levelCount > 0 && figure.rowCount > 0 && figure.columnCount > 0;
    const int levels = anything ? std::min<int>(figure.levelCount, kGridMax) : 0;
    const int rows = anything ? std::min<int>(figure.rowCount, kGridMax) : 0;
    const int columns = anything ? std::min<int>(figure.columnCount, kGridMax) : 0;
    const int total = levels * (rows + 1);

    // An empty figure has total 0 and must end here: the paged loop stops only when the level
    // counts down to exactly 0.
    if (total <= 24) {
        text.printLine(kTitle);
        for (int level = levels; level >= 1; --level) {
            for (int row = 1; row <= rows; ++row) {
                writeCells(text, figure.grid, level, row, columns);
                text.printLine();
            }
            text.printLine();
        }
        return;
    }

    // With the title on row 1, 25 lines reach row 26 and leave row 27 for the prompt. Even 16 rows
    // give 25 / 17 = 1 level, so a page always advances.
    const int perPage = 25 / (rows + 1);
    int level = levels;
    for (;;) {
        // The prompt of the previous page left colour 11 set.
        text.setColour(15);
        drawFrame(text);
        text.printLine(kTitle);
        for (int k = 0; k < perPage; ++k) {
            for (int row = 1; row <= rows; ++row) {
                text.print(row == 1 ? numberInPicture(level, "Z = ##  ") : std::string(8, ' '));
                writeCells(text, figure.grid, level, row, columns);
                text.printLine();
            }
            text.printLine();
            // Leaving from inside the page means that no prompt follows level 1.
            if (--level == 0) return;
        }
        keys.discardKeys();
        text.setColour(11);
        const std::string answer = keys.readLine("[Enter] for next, [Q][Enter] to Quit.", true);
        if (isQuit(answer)) return;
    }
}

}  // namespace kaldo
