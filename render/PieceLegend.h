#pragma once
// The legend beside the figure: for each piece on show its colour swatch, its number and short
// name, and a tiny drawing of its shape; lines of text above and below.
#include <string>
#include <string_view>
#include <vector>

#include "mesh/FigureMesh.h"
#include "platform/RgbaPicture.h"
#include "render/FigureRenderer.h"

namespace kaldo {

// The usual short name of piece 1 to 7 (V, L, T, Z, A, B, P); empty for any other number.
std::string_view pieceName(int piece);

struct LegendRow {
    int piece = 0;       // 1 to 7, or 0 for the cubes of a figure not solved
    std::string label;   // what the row says ("3 T")
    bool hidden = false; // drawn grey: the piece is not shown
    bool marked = false; // drawn on a light bar: the piece of this step, or the one highlighted
};

struct Legend {
    std::vector<std::string> head;  // lines above the rows
    std::vector<LegendRow> rows;
    std::vector<std::string> foot;  // lines below the rows
};

// Draws `legend` into `area` with text `scale` times the 8 x 16 font; the tiny drawings are the
// pieces' own faces in `pieces` (a mesh of each piece, MeshScope::EachPiece) seen from the old
// view's angle. Returns the legend's lines in words, as they stand in the picture.
std::vector<std::string> drawLegend(RgbaPicture& picture, const PixelRect& area, const Legend& legend,
                                    const FigureMesh& pieces, int scale, RenderWorkspace& workspace);

}  // namespace kaldo
