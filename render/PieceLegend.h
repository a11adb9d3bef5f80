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

// A run of text as it stands in the picture: its top left corner, `scale` times the 8 x 16 font.
struct PlacedText {
    int left = 0, top = 0, scale = 1;
    std::string text;  // code page 437
    PixelRect box() const { return {left, top, static_cast<int>(text.size()) * 8 * scale, 16 * scale}; }
};

// Where the legend's parts stand in `area`: every line of text, each row's bar, swatch and tiny
// drawing; `bottom` is the first pixel row below the last text.
struct LegendLayout {
    PixelRect area;
    int scale = 1;
    std::vector<PlacedText> texts;  // the head's lines, one label a row, the foot's lines
    std::size_t headTexts = 0;      // how many of them are the head's
    struct Row {
        PixelRect bar, swatch, drawing;  // a drawing of no width for a row of no piece
    };
    std::vector<Row> rows;            // as legend.rows
    std::vector<std::string> lines;   // the legend's lines in words
    int bottom = 0;
};

// How high the legend's rows are: 40 font pixels, 28, or one line of text (18) without the tiny
// drawings, for a picture too low for the others.
enum class LegendRows { Full, Compact, Tight };

// Lays out `legend` in `area` with text `scale` times the 8 x 16 font, each paragraph broken into
// lines that fit the area (a word too long for a line broken where it reaches the edge); rows as
// `rows` says.
LegendLayout layOutLegend(const PixelRect& area, const Legend& legend, int scale, LegendRows rows);
inline LegendLayout layOutLegend(const PixelRect& area, const Legend& legend, int scale, bool compact) {
    return layOutLegend(area, legend, scale, compact ? LegendRows::Compact : LegendRows::Full);
}

// Draws the legend as laid out; the tiny drawings are the pieces' own faces in `pieces` (a mesh of
// each piece, MeshScope::EachPiece) seen from the old view's angle.
void drawLegend(RgbaPicture& picture, const LegendLayout& layout, const Legend& legend, const FigureMesh& pieces,
                RenderWorkspace& workspace);

// Words of `text` in lines of at most `columns` characters (at least 1); a longer word is broken
// after a "-", "/" or "_" where it has one, else at the edge.
std::vector<std::string> wrappedText(const std::string& text, std::size_t columns);

}  // namespace kaldo
