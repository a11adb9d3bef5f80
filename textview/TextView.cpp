#include "textview/TextView.h"

#include <algorithm>
#include <string>

#include "model/Figure.h"
#include "platform/Console.h"
#include "platform/NumberForms.h"
#include "screen/Answers.h"
#include "screen/Frame.h"

namespace kaldo {

namespace {

constexpr const char* kTitle = "This is the Figure in text.";

// The cells of one row of a level, columns 1 to `columns`, each in the one-digit picture.
void writeCells(Console& console, const Grid& grid, int level, int row, int columns) {
    std::string line;
    for (int c = 1; c <= columns; ++c) {
        const int v = grid.at(level, row, c);
        if (v >= 0 && v <= 9) {
            line.push_back(static_cast<char>('0' + v));
        } else {
            line += numberInPicture(v, "#");
        }
    }
    console.print(line);
}

}  // namespace

void textView(Console& console, const Figure& figure) {
    drawFrame(console);

    // A grid turned while empty has counts of -15: nothing to show, like a grid never loaded.
    const bool anything = figure.levelCount > 0 && figure.rowCount > 0 && figure.columnCount > 0;
    const int levels = anything ? std::min<int>(figure.levelCount, kGridMax) : 0;
    const int rows = anything ? std::min<int>(figure.rowCount, kGridMax) : 0;
    const int columns = anything ? std::min<int>(figure.columnCount, kGridMax) : 0;
    const int total = levels * (rows + 1);

    if (total <= 24) {
        console.printLine(kTitle);
        for (int level = levels; level >= 1; --level) {
            for (int row = 1; row <= rows; ++row) {
                writeCells(console, figure.grid, level, row, columns);
                console.printLine();
            }
            console.printLine();
        }
        return;
    }

    const int perPage = 25 / (rows + 1);
    int level = levels;
    for (;;) {
        console.setColour(15);
        drawFrame(console);
        console.printLine(kTitle);
        for (int k = 0; k < perPage; ++k) {
            for (int row = 1; row <= rows; ++row) {
                console.print(row == 1 ? numberInPicture(level, "Z = ##  ") : std::string(8, ' '));
                writeCells(console, figure.grid, level, row, columns);
                console.printLine();
            }
            console.printLine();
            if (--level == 0) return;
        }
        console.discardKeys();
        console.setColour(11);
        const std::string answer = console.readLine("[Enter] for next, [Q][Enter] to Quit.", true);
        if (isQuit(answer)) return;
    }
}

}  // namespace kaldo
