/*
 * Counts the solutions of every figure reached by moving one cube and offers the best of them for
 * loading. A cube count the pieces cannot make up skips the search; otherwise nearVariants lists
 * the candidates and countNearVariants counts them, calling back after each so that Esc can stop
 * it. The lists of variants and counts run parallel, and the ranking holds indices into both. Only
 * a digit changes the figure, and the state before and after goes to the caller for undo.
 */
#include "allsolutions/NearScreen.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/FigureSelection.h"
#include "model/Figure.h"
#include "model/LoadedFigure.h"
#include "modes/CountMode.h"
#include "modes/NearMode.h"
#include "platform/Keyboard.h"
#include "platform/TextOutput.h"
#include "screen/FigureScreen.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/KeyHints.h"

namespace kaldo {

namespace {

constexpr std::size_t kShown = 9;  // variants listed, one digit each

// Coordinates count from 1 at the low corner of the figure's bounding box: level 4 in a box whose
// lowest level is 3 prints as 2. The box is that of the unmoved figure, so an added cube just
// below its low edge prints as 0.
std::string place(const ShapeCell& c, const Box& box) {
    return std::to_string(c.level - box.lowLevel + 1) + "," + std::to_string(c.row - box.lowRow + 1) + "," +
           std::to_string(c.column - box.lowColumn + 1);
}

}  // namespace

bool nearFiguresKey(FigureScreen& screen, const std::string& libraryName, LoadedFigure& figure,
                    std::unique_ptr<FigureChange>& outsideChange) {
    TextOutput& text = screen.text;
    Keyboard& keys = screen.keys;
    if (!figureToSolve(text, figure)) return false;
    drawFrame(text);
    text.setColour(11);
    text.locate(1, 1);
    text.printLine(figure.notSaved ? "One cube away: " + std::string(kNewFigureName)
                                   : ("One cube away from SOMA" + figure.figureNumber).substr(0, 50));
    text.setColour(15);
    text.locate(3, 1);
    text.printLine("Counting the figures one cube away ...");

    // Every move keeps the cube count: a count the pieces cannot make up rules out every variant.
    const int cubes = tallyCubes(figure.grid).cubes;
    std::size_t moves = 0;
    std::vector<NearVariant> variants;
    std::vector<SolutionCount> counts;
    bool stopped = false;
    if (!nearFiguresRuledOut(cubes)) {
        variants = nearVariants(figure.grid, moves);
        text.locate(9, 1);
        text.setColour(3);
        text.printLine("Press Esc to stop.");
        text.setColour(15);
        // A line of progress after each figure counted; the display goes on showing (and the
        // page on taking keys) while the counts come, and Esc stops them.
        const std::string of = " of " + std::to_string(variants.size()) + " figures counted";
        counts = countNearVariants(variants, defaultJobCount(), [&](std::size_t done) {
            text.locate(5, 1);
            text.printLine((std::to_string(done) + of).substr(0, 50));
            const Key key = keys.pollKey();
            // Each call overwrites the flag, and a key other than Esc is taken and dropped.
            stopped = key.isChar(keys::kEsc);
            return !stopped;
        });
        // Esc pressed as the last figure finishes leaves nothing uncounted, so that result is
        // shown as a full count.
        stopped = stopped && counts.size() < variants.size();
        text.locate(5, 1);
        text.printLine(std::string(50, ' '));
        text.locate(9, 1);
        text.printLine(std::string(50, ' '));
    }
    std::vector<std::size_t> best = solvableFewestFirst(counts);
    // Taken before the list is cut, so that with 14 solvable figures the summary says 14 while
    // nine are listed.
    const std::size_t solvable = best.size();
    if (best.size() > kShown) best.resize(kShown);

    const Box box = boundingBox(figure.grid);
    text.locate(3, 1);
    if (nearFiguresRuledOut(cubes)) {
        text.printLine("The figure has " + std::to_string(cubes) + " cubes, a count the        ");
        text.printLine("pieces cannot make up: no figure one cube away");
        text.printLine("has a solution.");
    } else if (stopped) {
        text.printLine(("Stopped: " + std::to_string(counts.size()) + " of " + std::to_string(variants.size()) +
                        " figures counted, " + std::to_string(solvable) + " solvable").substr(0, 50) + "        ");
    } else {
        text.printLine((std::to_string(moves) + " moves, " + std::to_string(variants.size()) + " figures, " +
                           std::to_string(solvable) + " solvable").substr(0, 50) + "        ");
    }
    text.locate(nearFiguresRuledOut(cubes) ? 7 : 5, 1);
    if (best.empty() && !nearFiguresRuledOut(cubes))
        text.printLine(stopped ? "None of those counted has a solution." : "No figure one cube away has a solution.");
    for (std::size_t k = 0; k < best.size(); ++k) {
        // An entry of best indexes both lists, which holds after a stop too, as the counts then
        // cover the first variants.
        const NearVariant& v = variants[best[k]];
        const SolutionCount& c = counts[best[k]];
        text.setColour(c.distinct == 1 ? 10 : 15);
        char line[80];
        // The longest line is 65 characters, with two counts of 20 digits each, so it fits the
        // buffer.
        std::snprintf(line, sizeof line, "[%zu] %llu distinct of %llu%s", k + 1,
                      static_cast<unsigned long long>(c.distinct), static_cast<unsigned long long>(c.solutions),
                      c.distinct == 1 ? ", unique" : "");
        text.printLine(line);
        const ShapeCell added{static_cast<std::uint8_t>(v.added[0]), static_cast<std::uint8_t>(v.added[1]),
                              static_cast<std::uint8_t>(v.added[2])};
        text.setColour(7);
        text.printLine("    cube " + place(v.removed, box) + " to " + place(added, box));
    }
    text.setColour(3);
    text.locate(24, 1);
    const std::string keyLine =
        best.empty() ? "[Esc] back" : "[1]-[" + std::to_string(best.size()) + "] load as the figure   [Esc] back";
    text.printLine(keyLine);
    const std::string_view keyLines[] = {keyLine};
    keys.nameKeys(keyNamesOf(keyLines));
    text.setColour(15);

    for (;;) {
        const Key key = keys.waitKey();
        if (key.isChar(keys::kEsc)) break;
        // With three entries the digits 1 to 3 pass. With an empty list the upper bound is '0', so
        // no digit passes and Esc is the one way out.
        if (key.kind != Key::Kind::Char || key.code < '1' || key.code > '0' + best.size()) continue;
        // The variant in place of the figure; the change is kept for the editor's undo.
        auto change = std::make_unique<FigureChange>();
        // The old state has to be copied before the grid is cleared below.
        change->before = figure;
        change->beforeNotSaved = figure.notSaved;
        figure.grid.clear();
        // Digit '1' means best[0], which in turn gives the variant's index. Its cells are marked
        // with a plain 1, as no piece is assigned yet.
        for (const ShapeCell& c : variants[best[key.code - '1']].cells) figure.grid.cells[c.level][c.row][c.column] = 1;
        normalise(figure);
        figure.solved = false;
        figure.notSaved = true;  // a figure of its own, until it is saved
        // Copied after normalise and both flags are set, so that the kept state equals the figure
        // shown.
        change->after = figure;
        // Replaces, and so destroys, a change the caller still held.
        outsideChange = std::move(change);
        drawFrame(text);
        showLoadedFigure(screen, libraryName, figure, Marker::Solve);
        return true;
    }
    // The Esc path has written nothing to the figure, so drawing it again is enough.
    drawFrame(text);
    drawFigure(text, screen.picture, figure, screen.faceColours);
    return false;
}

}  // namespace kaldo
