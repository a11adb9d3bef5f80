/*
 * Builds a legend in two stages: layOutLegend turns paragraphs and rows into pixel positions
 * without touching a picture, and drawLegend paints from those positions. Both rely on one order
 * in layout.texts: head lines, one label for each row, then foot lines, with headTexts marking
 * where the labels begin. drawLegend therefore needs the same legend the layout was made from,
 * since it walks the rows of both by one index.
 */
#include "render/PieceLegend.h"

#include <algorithm>
#include <array>

#include "model/PieceSet.h"
#include "render/PictureText.h"

namespace kaldo {

namespace {

constexpr std::uint32_t kPanel = 0x1A1D24;
constexpr std::uint32_t kText = 0xE6E8EC;
constexpr std::uint32_t kDimText = 0x7A808C;
constexpr std::uint32_t kMarkBar = 0x3A4252;

// The faces of one piece alone, so that its drawing is scaled to the piece.
FigureMesh pieceAlone(const FigureMesh& pieces, int piece) {
    FigureMesh one;
    for (const MeshFace& face : pieces.faces)
        if (face.piece == piece) one.faces.push_back(face);
    return one;
}

}  // namespace

std::string_view pieceName(int piece) {
    static constexpr ByPiece<std::string_view> kNames{"", "V", "L", "T", "Z", "A", "B", "P"};
    return isPieceNumber(piece) ? kNames[static_cast<std::size_t>(piece)] : std::string_view{};
}

// Fills lines greedily: characters gather in `word`, and a space or the end of the text flushes it
// onto `current`, starting a new line when the word and its joining space would pass `columns`.
// Runs of spaces collapse, as an empty word flushes to nothing. Empty text still gives one empty
// line.
std::vector<std::string> wrappedText(const std::string& text, std::size_t columns) {
    // With zero columns the long-word loop below would cut nothing off and never end.
    columns = std::max<std::size_t>(1, columns);
    std::vector<std::string> out;
    std::string current, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (!current.empty() && current.size() + 1 + word.size() > columns) {
            out.push_back(current);
            current.clear();
        }
        // A word longer than a line goes on lines of its own, broken after its last "-", "/" or
        // "_" that fits (a file name between its parts), else at the edge.
        while (current.empty() && word.size() > columns) {
            std::size_t cut = columns;
            // The search stops at a third of the line, so an early separator doesn't leave a tiny
            // stub. With 12 columns "render/OutlinedScene" becomes "render/", "OutlinedScen" and
            // "e".
            for (std::size_t k = columns; k > columns / 3; --k)
                if (word[k - 1] == '-' || word[k - 1] == '/' || word[k - 1] == '_') {
                    cut = k;
                    break;
                }
            out.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        if (word.empty()) return;
        current += (current.empty() ? "" : " ") + word;
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ') flush();
        else word.push_back(c);
    }
    flush();
    if (!current.empty() || out.empty()) out.push_back(current);
    return out;
}

LegendLayout layOutLegend(const PixelRect& area, const Legend& legend, int scale, LegendRows rows) {
    LegendLayout layout;
    layout.area = area;
    layout.scale = scale;
    const int line = 18 * scale, margin = 8 * scale;
    int y = area.top + margin;
    // An area 200 wide at scale 1 holds (200 - 16) / 8 = 23 characters. The minimum of 1 is
    // applied before the cast, as a negative count would turn into a huge unsigned one.
    const std::size_t columns = static_cast<std::size_t>(std::max(1, (area.width - 2 * margin) / (8 * scale)));
    auto paragraph = [&](const std::string& text) {
        for (const std::string& part : wrappedText(text, columns)) {
            layout.texts.push_back({area.left + margin, y, scale, part});
            y += line;
        }
        // `lines` keeps the paragraph unwrapped, so its indices don't match those of `texts`.
        layout.lines.push_back(text);
    };
    for (const std::string& text : legend.head) paragraph(text);
    // Taken after the head and before the first label, so it is also the index of that label.
    layout.headTexts = layout.texts.size();
    y += line / 2;
    const int rowHeight = (rows == LegendRows::Full ? 40 : rows == LegendRows::Compact ? 28 : 18) * scale;
    const int swatch = 16 * scale, drawing = rows == LegendRows::Tight ? 0 : rowHeight - 4 * scale;
    for (const LegendRow& row : legend.rows) {
        LegendLayout::Row placed;
        // The bar starts 2 units above y and is a full row high, so neighbouring bars touch.
        // Swatch and label are centred in the row height less 4: in a Full row at scale 1 the
        // swatch sits (36 - 16) / 2 = 10 below y.
        placed.bar = {area.left, y - 2 * scale, area.width, rowHeight};
        placed.swatch = {area.left + margin, y + (rowHeight - 4 * scale - swatch) / 2, swatch, swatch};
        // Set against the right margin; a row without a piece gets width 0, which drawLegend takes
        // as nothing to draw.
        placed.drawing = {area.left + area.width - margin - drawing, y - scale, row.piece >= 1 ? drawing : 0, drawing};
        layout.rows.push_back(placed);
        layout.texts.push_back({area.left + margin + swatch + 6 * scale, y + (rowHeight - 4 * scale - 16 * scale) / 2,
                                scale, row.label});
        layout.lines.push_back(row.label + (row.hidden ? " (hidden)" : "") + (row.marked ? " <" : ""));
        y += rowHeight;
    }
    y += line / 2;
    for (const std::string& text : legend.foot) paragraph(text);
    layout.bottom = y;
    for (const PlacedText& text : layout.texts) layout.bottom = std::max(layout.bottom, text.top + 16 * scale);
    return layout;
}

void drawLegend(RgbaPicture& picture, const LegendLayout& layout, const Legend& legend, const FigureMesh& pieces,
                RenderWorkspace& workspace) {
    const PixelRect& area = layout.area;
    fillRect(picture, area.left, area.top, area.width, area.height, kPanel);
    auto text = [&](const PlacedText& t, std::uint32_t colour) { drawText(picture, t.left, t.top, t.text, colour, t.scale); };
    // The head's lines, then one label a row, then the foot's lines.
    std::size_t next = 0;
    for (; next < layout.headTexts; ++next) text(layout.texts[next], kText);
    for (std::size_t k = 0; k < legend.rows.size(); ++k) {
        const LegendRow& row = legend.rows[k];
        const LegendLayout::Row& placed = layout.rows[k];
        // The bar is opaque, so it goes down before the swatch, label and drawing that lie on it.
        if (row.marked) fillRect(picture, placed.bar.left, placed.bar.top, placed.bar.width, placed.bar.height, kMarkBar);
        fillRect(picture, placed.swatch.left, placed.swatch.top, placed.swatch.width, placed.swatch.height,
                 row.hidden ? 0x3A3D44 : pieceColour(row.piece));
        text(layout.texts[next++], row.hidden ? kDimText : kText);
        if (row.piece >= 1 && placed.drawing.width > 0) {
            FigureScene scene;
            scene.camera = standardCamera(StandardView::Old);
            scene.camera.distance = 1.0;
            scene.area = placed.drawing;
            // Keeps the panel or the mark bar visible around the piece.
            scene.fillBackground = false;
            // A hidden piece is dimmed here, not switched off with `shown`, so its row keeps a
            // drawing.
            if (row.hidden) scene.pieces[static_cast<std::size_t>(row.piece)].dimmed = true;
            renderFigure(pieceAlone(pieces, row.piece), scene, picture, workspace);
        }
    }
    // `next` has passed the head and one label a row, so what remains is the foot.
    for (; next < layout.texts.size(); ++next) text(layout.texts[next], kText);
}

}  // namespace kaldo
