#include "solver/SymmetryCut.h"

#include <string_view>

#include "platform/NumberForms.h"
#include "shell/Program.h"

namespace kaldo {

namespace {

void clearMarks(SolverTables& t) {
    for (int e = 1; e <= kCellCount; ++e) t.halfMarks[e] = 0;
}

// Keeps the entries of piece 1 with two or three cubes marked; writes the line on `row`.
void cutPieceOne(Program& program, int row, std::string_view axis) {
    SolverTables& t = *program.solver;
    auto& list = t.placements[1];
    int n = 1;
    int w = 1;
    do {
        int marked = 0;
        for (int c = 1; c <= 3; ++c) marked += t.halfMarks[list[n][c]] == 1 ? 1 : 0;
        if (marked >= 2) {
            for (int c = 1; c <= 3; ++c) list[w][c] = list[n][c];
            ++w;
        }
        ++n;
    } while (n <= kPlacementSlots && list[n][1] != 0);
    for (int c = 1; c <= 3; ++c) list[w][c] = 0;
    const int examined = n - 1;
    const int removed = n - w;

    Console& console = program.console;
    console.locate(row, 1);
    console.print(axis);
    console.print(" Symmetry removed");
    console.print(integerForm(removed));
    console.print("elements of");
    console.print(integerForm(examined));
    console.printLine("tests.");
}

}  // namespace

void reduceBySymmetry(Program& program) {
    SolverTables& t = *program.solver;
    const SharedState& s = program.state;
    const Grid& g = t.cellNumbers;
    const int levels = s.levelCount, rows = s.rowCount, columns = s.columnCount;
    Console& console = program.console;

    // X: columns.
    clearMarks(t);
    bool mirrored = true;
    {
        const int half = (columns + 1) / 2;
        for (int l = 1; l <= levels && mirrored; ++l)
            for (int r = 1; r <= rows && mirrored; ++r)
                for (int c = 1; c <= half; ++c) {
                    t.halfMarks[g.cells[l][r][c]] = 1;
                    if ((g.cells[l][r][c] != 0) != (g.cells[l][r][columns + 1 - c] != 0)) {
                        mirrored = false;
                        break;
                    }
                }
    }
    if (mirrored) {
        cutPieceOne(program, 13, "X");
    } else {
        console.locate(13, 1);
        console.printLine("No X symmetry.");
    }

    // Y: rows.
    clearMarks(t);
    mirrored = true;
    {
        const int half = (rows + 1) / 2;
        for (int l = 1; l <= levels && mirrored; ++l)
            for (int c = 1; c <= columns && mirrored; ++c)
                for (int r = 1; r <= half; ++r) {
                    t.halfMarks[g.cells[l][r][c]] = 1;
                    if ((g.cells[l][r][c] != 0) != (g.cells[l][rows + 1 - r][c] != 0)) {
                        mirrored = false;
                        break;
                    }
                }
    }
    if (mirrored) {
        cutPieceOne(program, 14, "Y");
    } else {
        console.locate(14, 1);
        console.printLine("No Y symmetry.");
    }
}

}  // namespace kaldo
