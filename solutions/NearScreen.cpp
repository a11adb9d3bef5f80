/*
 * Replaces the loaded figure by one that differs in the place of a single cube, picked from a list
 * on the screen. The variants are made and counted first; the counts are then ranked as indexes,
 * which lead back to both the variant and its count. A digit stores the figure before and after
 * the change for the undo and returns true, with the new figure drawn. Esc, or having no figure
 * loaded, returns false with the figure untouched, and callers decide by that result whether their
 * own figure still stands.
 */
#include "solutions/NearScreen.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "library/FigureSelection.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/Program.h"
#include "solutions/CountMode.h"
#include "solutions/NearMode.h"

namespace kaldo {

namespace {

constexpr std::size_t kShown = 9;  // variants listed, one digit each

// Counts from 1 at the box's low corner, whatever the figure's position in the grid. With lowLevel
// 2, level 2 gives 1 and level 1, one step outside the box, gives 0.
std::string place(const ShapeCell& c, const Box& box) {
    return std::to_string(c.level - box.lowLevel + 1) + "," + std::to_string(c.row - box.lowRow + 1) + "," +
           std::to_string(c.column - box.lowColumn + 1);
}

}  // namespace

bool nearFiguresKey(Program& program) {
    Console& console = program.console;
    LoadedFigure& s = program.figure;
    if (!s.figureLoaded()) {
        frameWithMessage(console, {"Load a 'New figure' before solving."});
        return false;
    }
    drawFrame(console);
    console.setColour(11);
    console.locate(1, 1);
    console.printLine(("One cube away from SOMA" + s.figureNumber).substr(0, 50));
    console.setColour(15);
    console.locate(3, 1);
    console.printLine("Counting the figures one cube away ...");
    console.keepAlive();

    std::size_t moves = 0;
    // `moves` counts repeated shapes too, so it can be larger than the number of variants.
    const std::vector<NearVariant> variants = nearVariants(s.grid, moves);
    // The display goes on showing while the counts come.
    const std::vector<SolutionCount> counts =
        countNearVariants(variants, defaultJobCount(), [&](std::size_t) { console.keepAlive(); });
    // Holds indexes that are valid for both `variants` and `counts`, not the variants themselves.
    std::vector<std::size_t> best = solvableFewestFirst(counts);
    // Taken before the list is cut to nine, so that the summary tells of all the solvable ones.
    const std::size_t solvable = best.size();
    if (best.size() > kShown) best.resize(kShown);

    const Box box = boundingBox(s.grid);
    console.locate(3, 1);
    // The trailing blanks wipe the longer waiting text on this row: the shortest summary has 30
    // characters, and 8 blanks make up the 38 of "Counting the figures one cube away ...".
    console.printLine((std::to_string(moves) + " moves, " + std::to_string(variants.size()) + " figures, " +
                       std::to_string(solvable) + " solvable").substr(0, 50) + "        ");
    console.locate(5, 1);
    if (best.empty()) console.printLine("No figure one cube away has a solution.");
    // Two rows a variant from row 5: nine of them end at row 22, clear of the key line in row 24.
    for (std::size_t k = 0; k < best.size(); ++k) {
        const NearVariant& v = variants[best[k]];
        const SolutionCount& c = counts[best[k]];
        console.setColour(c.distinct == 1 ? 10 : 15);
        char line[80];
        std::snprintf(line, sizeof line, "[%zu] %llu distinct of %llu%s", k + 1,
                      static_cast<unsigned long long>(c.distinct), static_cast<unsigned long long>(c.solutions),
                      c.distinct == 1 ? ", unique" : "");
        console.printLine(line);
        // The place is kept as ints but lies within 0 to 17, so it fits the narrow type that
        // place() takes.
        const ShapeCell added{static_cast<std::uint8_t>(v.added[0]), static_cast<std::uint8_t>(v.added[1]),
                              static_cast<std::uint8_t>(v.added[2])};
        console.setColour(7);
        console.printLine("    cube " + place(v.removed, box) + " to " + place(added, box));
    }
    console.setColour(3);
    console.locate(24, 1);
    console.printLine(best.empty() ? "[Esc] back" : "[1]-[" + std::to_string(best.size()) + "] load as the figure   [Esc] back");
    console.setColour(15);

    for (;;) {
        const Key key = console.waitKey();
        if (key.isChar(keys::kEsc)) break;
        // With three variants listed only "1" to "3" pass. With none the upper limit is "0", so no
        // digit passes and Esc alone leaves the loop.
        if (key.kind != Key::Kind::Char || key.code < '1' || key.code > '0' + best.size()) continue;
        // The variant in place of the figure; the change is kept for the editor's undo.
        auto change = std::make_unique<FigureChange>();
        // Must be copied before the grid is cleared, or the undo would have nothing to go back to.
        change->before = s;
        s.grid.clear();
        for (const ShapeCell& c : variants[best[key.code - '1']].cells) s.grid.cells[c.level][c.row][c.column] = 1;
        normalise(s);
        // The new grid holds only ones, not a solution. Both this and normalise come before the
        // copy to `after`, so the stored state matches the figure in use.
        s.solved = false;
        change->after = s;
        program.outsideChange = std::move(change);
        drawFrame(console);
        showLoadedFigure(program, Marker::Solve);
        return true;
    }
    drawFrame(console);
    drawFigure(program);
    return false;
}

}  // namespace kaldo
