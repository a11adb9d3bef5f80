#include "look/LookLayout.h"

#include <algorithm>

#include "model/PieceSet.h"
#include "render/BuildStepWords.h"

namespace kaldo {

namespace {

constexpr int kLegendWidth = 232;  // in font pixels, at most a third of the picture
constexpr const char* kHelpGap = "   ";

// The largest text scale for the picture's height; smaller ones are tried after it.
int largestScale(PixelSize room) { return room.height >= 1900 ? 3 : room.height >= 960 ? 2 : 1; }

std::string pieceLabel(int piece) {
    return std::to_string(piece) + " " + std::string(pieceName(piece)) + "  " + pieceColourName(piece);
}

// The help's lines in `columns` characters: a group on one line where it fits, else its items
// run on over as many lines as they need (an item longer than a line broken at the edge).
std::vector<std::string> helpLines(const std::vector<std::vector<std::string>>& groups, std::size_t columns) {
    std::vector<std::string> lines;
    for (const auto& group : groups) {
        std::string line;
        for (const std::string& item : group) {
            for (const std::string& part : wrappedText(item, columns)) {
                const std::size_t joined = line.size() + (line.empty() ? 0 : 3) + part.size();
                if (!line.empty() && joined > columns) {
                    lines.push_back(line);
                    line.clear();
                }
                line += (line.empty() ? "" : kHelpGap) + part;
            }
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

bool inside(const PixelRect& box, const PixelRect& area) {
    return box.left >= area.left && box.top >= area.top && box.left + box.width <= area.left + area.width &&
           box.top + box.height <= area.top + area.height;
}

// The layout at one text scale and row height, the legend at most a third of a wide picture's
// width (half of it when `wide`), the help under the figure (under the legend too when `across`);
// `fits` says whether every line is whole.
LookLayout layOut(PixelSize room, const LookView& view, const LookFigure& figure, int scale, LegendRows rowSize,
                  bool wide, bool across) {
    LookLayout layout;
    layout.scale = scale;
    layout.legend = lookLegend(view, figure);
    // A picture taller than wide gives the legend half its width and the help its whole width.
    const bool portrait = room.height > room.width;
    const int legendWidth = wide ? room.width / 2 : std::min(room.width / (portrait ? 2 : 3), kLegendWidth * scale);
    const int margin = 8 * scale, line = 18 * scale;
    const int helpLeft = portrait || across ? 0 : legendWidth;
    const std::size_t columns =
        static_cast<std::size_t>(std::max(1, (room.width - helpLeft - 2 * margin) / (8 * scale)));
    const std::vector<std::string> help = helpLines(lookHelp(view), columns);
    const int helpHeight = static_cast<int>(help.size()) * line + margin;
    layout.help = {helpLeft, room.height - helpHeight, room.width - helpLeft, helpHeight};
    layout.figure = {legendWidth, 0, room.width - legendWidth, room.height - helpHeight};
    int y = layout.help.top + 4 * scale;
    for (const std::string& text : help) {
        layout.helpTexts.push_back({helpLeft + margin, y, scale, text});
        y += line;
    }
    const PixelRect legendArea{0, 0, legendWidth, helpLeft == 0 ? room.height - helpHeight : room.height};
    layout.legendLayout = layOutLegend(legendArea, layout.legend, scale, rowSize);

    // Whole: each text inside its part, a row's label clear of its piece's drawing, the help at
    // most a third of the height and the figure with room of its own.
    bool fits = layout.legendLayout.bottom <= legendArea.top + legendArea.height - margin / 2 && helpHeight <= room.height / 3 &&
                layout.figure.width >= room.width / 2;
    for (const PlacedText& text : layout.helpTexts) fits = fits && inside(text.box(), layout.help);
    // Each key's help on one line.
    for (const auto& group : lookHelp(view))
        for (const std::string& item : group) fits = fits && item.size() <= columns;
    const PixelRect legendInside{margin / 2, 0, legendWidth - margin, legendArea.height};
    for (const PlacedText& text : layout.legendLayout.texts) fits = fits && inside(text.box(), legendInside);
    const auto& rows = layout.legendLayout.rows;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const PixelRect label = layout.legendLayout.texts[layout.legendLayout.headTexts + k].box();
        if (rows[k].drawing.width > 0) fits = fits && label.left + label.width <= rows[k].drawing.left;
    }
    layout.fits = fits;
    return layout;
}

// How far the legend of a layout that does not fit runs below its part, in pixels.
int overrun(const LookLayout& layout) {
    const PixelRect& area = layout.legendLayout.area;
    return std::max(0, layout.legendLayout.bottom - (area.top + area.height));
}

}  // namespace

std::vector<std::vector<std::string>> lookHelp(const LookView& view) {
    if (view.asking) return {{"P F S A: export as asked above", "Esc: nothing"}, {"Drag, wheel: turn, zoom"}};
    if (view.building)
        return {{"PgDn PgUp: next, previous step", "P: play all steps", "B: end the steps"},
                {"Drag, arrows: turn", "Wheel, + -: zoom", "T F S U O: views", "R: start", "Esc: back"}};
    return {{"Drag, arrows: turn", "Wheel, PgUp PgDn: zoom", "Home End: quarter turn", "T F S U O: views", "R: start"},
            {"1-7: show or hide a piece", "E: pieces apart", "H: highlight", "B: build step by step", "F8: export",
             "Esc: back"}};
}

Legend lookLegend(const LookView& view, const LookFigure& figure) {
    Legend legend;
    legend.head.push_back(figure.title);
    if (!figure.subtitle.empty()) legend.head.push_back(figure.subtitle);
    if (!figure.solved) {
        int cubes = 0;
        for (int n : figure.cubes) cubes += n;
        legend.rows.push_back({0, std::to_string(cubes) + " cubes, not solved", false, false});
        if (!view.note.empty()) legend.foot.push_back(view.note);
        return legend;
    }
    const auto& steps = figure.order.steps;
    if (view.building && view.step >= 1 && view.step <= static_cast<int>(steps.size())) {
        const BuildStep& now = steps[static_cast<std::size_t>(view.step - 1)];
        legend.head.push_back("Step " + std::to_string(view.step) + " of " + std::to_string(steps.size()));
        for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
            const int piece = steps[static_cast<std::size_t>(k)].piece;
            legend.rows.push_back({piece, pieceLabel(piece), k >= view.step, k == view.step - 1});
        }
        const std::string name = "piece " + std::to_string(now.piece) + " " + std::string(pieceName(now.piece)) + " (" +
                                 pieceColourName(now.piece) + ")";
        // The words of the table of steps that `--steps` writes.
        const auto k = static_cast<std::size_t>(view.step - 1);
        const std::string rest = stepRest(figure.order, k);
        legend.foot.push_back("Put " + name + " " + stepWay(now) + (rest.empty() ? "" : ", " + rest) + ".");
        if (now.needsHand())
            legend.foot.push_back("Step " + std::to_string(view.step) + " needs a hand: hold " + name + " " +
                                  stepHold(figure.order, k) + ".");
        legend.foot.push_back(figure.order.valid ? "Every piece goes in from above and rests."
                                                 : "No order puts every piece in from above at rest.");
        // What F8 wrote, or why a key did nothing, while the steps are on too.
        if (!view.note.empty()) legend.foot.push_back(view.note);
        return legend;
    }
    for (int piece = 1; piece <= kPieceCount; ++piece)
        if (figure.cubes[static_cast<std::size_t>(piece)])
            legend.rows.push_back({piece, pieceLabel(piece), view.hidden[static_cast<std::size_t>(piece)],
                                   view.highlighted == piece});
    if (view.highlighted) legend.foot.push_back("Piece " + std::to_string(view.highlighted) + " highlighted.");
    if (!view.note.empty()) legend.foot.push_back(view.note);
    return legend;
}

LookLayout layOutLook(PixelSize room, const LookView& view, const LookFigure& figure) {
    LookLayout last;
    for (int scale = largestScale(room); scale >= 1; --scale)
        for (const LegendRows rows : {LegendRows::Full, LegendRows::Compact}) {
            last = layOut(room, view, figure, scale, rows, false, false);
            if (last.fits) return last;
        }
    // A picture too low for those (a small window, a phone on its side): rows of one line without
    // the tiny drawings, then the legend as wide as the figure, then the help across the whole
    // width in fewer lines. Where none fits, the one whose legend runs least over its part (into
    // the help or off the picture).
    LookLayout best = last;
    int bestOver = overrun(best);
    for (int scale = largestScale(room); scale >= 1; --scale)
        for (const bool across : {false, true})
            for (const bool wide : {false, true}) {
                last = layOut(room, view, figure, scale, LegendRows::Tight, wide, across);
                if (last.fits) return last;
                if (const int over = overrun(last); over < bestOver) {
                    best = last;
                    bestOver = over;
                }
            }
    return best;
}

}  // namespace kaldo
