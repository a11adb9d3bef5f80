#pragma once
// Where the 3D screen's parts stand in a picture of a given size: the legend at the left, the
// figure beside it, the keys below the figure. The text is as large as the picture allows with
// every line whole: the key help broken into more lines and the legend's rows made lower before
// the text is made smaller.
#include <string>
#include <vector>

#include "look/LookView.h"
#include "platform/TrueColourScreen.h"
#include "render/FigureRenderer.h"
#include "render/PieceLegend.h"

namespace kaldo {

struct LookLayout {
    int scale = 1;          // text scale: the 8 x 16 font's pixel as scale x scale pixels
    PixelRect figure;       // where the figure is drawn
    PixelRect help;         // the key help's band under it
    std::vector<PlacedText> helpTexts;  // its lines
    Legend legend;          // what the legend says
    LegendLayout legendLayout;
    bool fits = false;      // every line whole in the picture (false only for a picture too small)
};

// The 3D screen's layout for `view` of `figure` in a picture of `room`.
LookLayout layOutLook(PixelSize room, const LookView& view, const LookFigure& figure);

// The key help of `view`, in groups: each group one line where there is room for it.
std::vector<std::vector<std::string>> lookHelp(const LookView& view);

// What the legend says for `view` of `figure`: the title, the pieces (or the steps), the notes.
Legend lookLegend(const LookView& view, const LookFigure& figure);

}  // namespace kaldo
