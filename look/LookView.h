#pragma once
// What the 3D screen shows and how its keys change it, without a console: the figure (or
// solution) with its meshes and build order, and the view of it (camera, hidden pieces, the
// piece highlighted, the exploded view, the building steps). The screen itself is LookScreen.h.
#include <array>
#include <string>

#include "mesh/BuildOrder.h"
#include "look/ExplodedLayout.h"
#include "mesh/FigureMesh.h"
#include "model/Figure.h"
#include "model/PieceSet.h"
#include "platform/Key.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"

namespace kaldo {

using Point3 = std::array<double, 3>;

struct LookFigure {
    Grid grid;            // the cubes as shown: pieces 1 to 7, or 9 for a figure not solved
    bool solved = false;  // the cubes hold a solution's pieces
    std::string title;    // "Figure 109", "Solution 3 of 240, figure 1"
    std::string subtitle; // a line under it, or empty: "Solution 17 of 240" for the solve key's solution
    FigureMesh whole;     // faces between any two cubes left out
    FigureMesh eachPiece; // each piece closed on its own (for pieces moved, hidden or lowered)
    ByPiece<int> cubes{};        // by piece (0: a figure not solved)
    ByPiece<Point3> centres{};   // of each piece's cubes
    Point3 centre{};                   // of all cubes
    BuildOrder order;                  // of a solution
    ExplodedLayout spread;             // where the exploded view moves a solution's pieces
};

// The figure as the 3D screen shows it. `solvedFlag`: the last solve found a solution; the grid
// is shown in its pieces' colours only when it also holds whole pieces (3 cubes of piece 1, 4 of
// each other piece it has, and no other values), else in one colour.
LookFigure lookFigure(const Grid& grid, bool solvedFlag, std::string title);

// What F8 writes, as the person answers its question: the picture as shown, the figure as one
// solid (STL and OBJ), a solution's pieces for printing (3MF and STL), or all of them.
enum class LookExportChoice { Picture, Solid, Pieces, All };

struct LookView {
    Camera camera = startCamera();
    ByPiece<bool> hidden{};
    int highlighted = 0;   // 0: none
    bool exploded = false; // the aim of the exploded view; `explode` runs toward it
    double explode = 0;    // 0 the figure whole, 1 every piece moved out
    bool building = false; // the building steps are on
    int step = 0;          // 1 to the number of steps while building
    double lowering = 1;   // 0 the step's piece high above its place, 1 in place
    std::string note;      // a line for the person: why a key did nothing
    bool asking = false;   // F8 asks what to write; the next key answers
    LookExportChoice exportChoice = LookExportChoice::All;  // the answer, for LookAction::Export

    static Camera startCamera() { return standardCamera(StandardView::Old); }
};

// What the screen must do after a key.
enum class LookAction {
    None,     // nothing changed
    Redraw,   // draw the picture again
    Explode,  // animate `explode` toward `exploded`
    Lower,    // animate the step's piece into its place
    Play,     // every step from this one to the last, each lowered in turn
    Export,   // the figure's files (the export hook), `exportChoice` of them
    Leave     // back to the screen before
};

// The 3D screen's keys: see the manual page. Changes `view` and says what to do.
LookAction applyLookKey(LookView& view, const LookFigure& figure, const Key& key);

// F8's question, for a solution or for a figure not solved.
std::string exportQuestion(const LookFigure& figure);

// The scene of the view: pieces moved out, hidden, dimmed or lowered as the view says. Draws
// from `meshFor`'s mesh.
FigureScene lookScene(const LookView& view, const LookFigure& figure);
const FigureMesh& meshFor(const LookView& view, const LookFigure& figure);

// The colour's name of piece 1 to 7 ("yellow"), as the legend says it.
const char* pieceColourName(int piece);

}  // namespace kaldo
