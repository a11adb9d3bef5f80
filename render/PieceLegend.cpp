/*
 * Paints a legend panel from top to bottom and collects the same content as words. A running y
 * passes from the head paragraphs through the rows to the foot, so each part starts where the one
 * before it ended. Later drawing covers earlier: panel, then the bar of a marked row, then swatch,
 * label and the piece's small picture. Nothing stops the rows at the area's lower edge.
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

// Words of `text` in lines of at most `columns` characters.
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
    std::vector<std::string> out;
    std::string current, word;
    // Ends the current word, moving it to a new line if it and its space would not fit. With 5
    // columns "ab cd ef" gives "ab cd" (2 + 1 + 2 = 5 fits) and "ef". Runs of spaces collapse to
    // one, and a word longer than the limit stays whole on its own line.
    auto flush = [&] {
        if (word.empty()) return;
        if (!current.empty() && current.size() + 1 + word.size() > columns) {
            out.push_back(current);
            current.clear();
        }
        current += (current.empty() ? "" : " ") + word;
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ') flush();
        else word.push_back(c);
    }
    flush();
    // Empty text still yields one empty line, so a blank paragraph takes up its height.
    if (!current.empty() || out.empty()) out.push_back(current);
    return out;
}

}  // namespace

std::string_view pieceName(int piece) {
    static constexpr ByPiece<std::string_view> kNames{"", "V", "L", "T", "Z", "A", "B", "P"};
    return isPieceNumber(piece) ? kNames[static_cast<std::size_t>(piece)] : std::string_view{};
}

std::vector<std::string> drawLegend(RgbaPicture& picture, const PixelRect& area, const Legend& legend,
                                    const FigureMesh& pieces, int scale, RenderWorkspace& workspace) {
    std::vector<std::string> lines;
    fillRect(picture, area.left, area.top, area.width, area.height, kPanel);
    const int line = 18 * scale, margin = 8 * scale;
    int y = area.top + margin;
    // Characters between the margins: width 200 at scale 1 gives (200 - 16) / 8 = 23. The floor of
    // 8 also keeps a negative count from turning huge as size_t.
    const std::size_t columns = static_cast<std::size_t>(std::max(8, (area.width - 2 * margin) / (8 * scale)));
    auto paragraph = [&](const std::string& text) {
        for (const std::string& part : wrapped(text, columns)) {
            drawText(picture, area.left + margin, y, part, kText, scale);
            y += line;
        }
        // The text is returned whole, not in its wrapped parts.
        lines.push_back(text);
    };
    for (const std::string& text : legend.head) paragraph(text);
    y += line / 2;
    const int rowHeight = 40 * scale, swatch = 16 * scale, drawing = 36 * scale;
    for (const LegendRow& row : legend.rows) {
        if (row.marked) fillRect(picture, area.left, y - 2 * scale, area.width, rowHeight, kMarkBar);
        // Centres the swatch in the row: at scale 1 it starts at y + (40 - 4 - 16) / 2 = y + 10,
        // level with the 16-pixel label.
        const int top = y + (rowHeight - 4 * scale - swatch) / 2;
        fillRect(picture, area.left + margin, top, swatch, swatch, row.hidden ? 0x3A3D44 : pieceColour(row.piece));
        drawText(picture, area.left + margin + swatch + 6 * scale, y + (rowHeight - 4 * scale - 16 * scale) / 2,
                 row.label, row.hidden ? kDimText : kText, scale);
        if (row.piece >= 1) {
            FigureScene scene;
            scene.camera = standardCamera(StandardView::Old);
            scene.camera.distance = 1.0;
            scene.area = {area.left + area.width - margin - drawing, y - scale, drawing, drawing};
            // Keeps the panel, or the mark bar, visible behind the piece.
            scene.fillBackground = false;
            if (row.hidden) scene.pieces[static_cast<std::size_t>(row.piece)].dimmed = true;
            renderFigure(pieceAlone(pieces, row.piece), scene, picture, workspace);
        }
        lines.push_back(row.label + (row.hidden ? " (hidden)" : "") + (row.marked ? " <" : ""));
        y += rowHeight;
    }
    y += line / 2;
    for (const std::string& text : legend.foot) paragraph(text);
    return lines;
}

}  // namespace kaldo
