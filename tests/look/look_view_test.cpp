// The 3D screen's keys on its view, without a console: every key and drag keeps the camera a
// rotation; Home and End turn as the old view's Home and End turn the grid; digits, H, E and B;
// the building steps show the pieces of the order one more at a time.
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "look/LookView.h"
#include "model/QuarterTurn.h"
#include "platform/Pointer.h"
#include "render/FigureRenderer.h"

namespace kaldo::test {
namespace {

// A solution of the cube, pieces as digits, lowest level first.
const std::vector<std::vector<std::string>> kSolvedCube = {
    {"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}};

// The flag true matters: with false the same grid is shown in one colour, and the digits, the
// exploded view and the building steps are refused.
LookFigure solvedCube() {
    Figure f;
    setFigure(f, kSolvedCube);
    return lookFigure(f.grid, true, "Figure 1");
}

// Keys come in two kinds: a character code, which is how Esc is given below as 27, and a scan code
// through ext for the arrows and function keys.
Key ch(char c) { return Key::character(static_cast<std::uint8_t>(c)); }
Key ext(std::uint8_t scan) { return Key::extended(scan); }

// Both checks are needed. Rows of length 1 at right angles to each other would also pass for a
// mirror image, whose determinant is -1, and a determinant of 1 alone would also pass for a skewed
// matrix. An ASSERT here ends only this helper, so the calling test goes on to its next key.
void expectRotation(const Camera& camera, const std::string& what) {
    const Rotation3& m = camera.rotation;
    ASSERT_NEAR(determinant(m), 1.0, 1e-9) << what;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double dot = 0;
            for (int k = 0; k < 3; ++k) dot += m[i][k] * m[j][k];
            ASSERT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << what;
        }
}

// Every key that moves the camera, and drags, wheel steps and pinches of many sizes.
std::vector<std::pair<std::string, Key>> cameraKeys() {
    // The names serve only the failure messages; several drags share one name.
    std::vector<std::pair<std::string, Key>> keys = {
        {"Left", ext(keys::kLeft)}, {"Right", ext(keys::kRight)}, {"Up", ext(keys::kUp)},
        {"Down", ext(keys::kDown)}, {"Home", ext(keys::kHome)},   {"End", ext(keys::kEnd)},
        {"PgUp", ext(keys::kPgUp)}, {"PgDn", ext(keys::kPgDn)},   {"t", ch('t')}, {"F", ch('F')},
        {"s", ch('s')},             {"u", ch('u')},               {"o", ch('o')}, {"r", ch('r')},
        {"+", ch('+')},             {"-", ch('-')},
    };
    // Six values across and five down make 30 drags. Just one of them, 0 by 0, moves nothing, and
    // the test below expects None for it.
    for (int dx : {-300, -7, 0, 1, 45, 900})
        for (int dy : {-450, -1, 0, 13, 200}) keys.push_back({"drag", pointerKey(PointerAction::Drag, dx, dy)});
    // A wheel key carries its steps in the second number and a pinch key its amount in the first.
    // None of these is zero, so the test's check for a movement of nothing never matches them.
    for (int n : {-3, -1, 1, 5}) keys.push_back({"wheel", pointerKey(PointerAction::Wheel, 0, n)});
    for (int p : {500, 999, 1700}) keys.push_back({"pinch", pointerKey(PointerAction::Pinch, p, 0)});
    return keys;
}

TEST(LookView, EveryKeyAndDragKeepsTheCameraARotation) {
    const LookFigure figure = solvedCube();
    const auto keys = cameraKeys();
    LookView view;
    expectRotation(view.camera, "at the start");
    // Each key alone from the start, then all of them one after the other, many times over.
    for (const auto& [name, key] : keys) {
        // A fresh view for each key, so that neither its answer nor its distance depends on the
        // keys before it.
        LookView alone;
        const bool nothing = key.kind == Key::Kind::Pointer && key.dx == 0 && key.dy == 0;
        // Two truth values are compared, so this checks both ways: the drag of 0 by 0 must answer
        // None, and every other key of the list must answer something else.
        EXPECT_EQ(applyLookKey(alone, figure, key) == LookAction::None, nothing) << name;
        expectRotation(alone.camera, name);
        EXPECT_GE(alone.camera.distance, Camera::kNearest);
        EXPECT_LE(alone.camera.distance, Camera::kFarthest);
    }
    // The list has 53 keys, so 40 rounds put 2120 keys on one view. Rounding errors that build up
    // from turn to turn would show here, though not in a single turn.
    for (int round = 0; round < 40; ++round)
        for (const auto& [name, key] : keys) {
            applyLookKey(view, figure, key);
            expectRotation(view.camera, name + " in round " + std::to_string(round));
        }
}

// Which piece each pixel of a small picture shows, from the colours the renderer gives them.
std::vector<int> piecesSeen(const FigureMesh& mesh, const Camera& camera) {
    // The numbers returned are packed red, green and blue, not piece numbers, and the background
    // counts too. Samples at 2, 6, up to 58 each way give 225 of them, so two equal lists mean the
    // pictures agree at those points, not at every pixel.
    const RgbaPicture picture = renderFigure(mesh, camera, 60, 60);
    std::vector<int> seen;
    for (int y = 2; y < 60; y += 4)
        for (int x = 2; x < 60; x += 4) {
            const std::uint8_t* p = picture.at(x, y);
            seen.push_back((p[0] << 16) | (p[1] << 8) | p[2]);
        }
    return seen;
}

// Home on the 3D screen shows what the old view shows after its Home: the grid turned a quarter.
TEST(LookView, HomeAndEndTurnAsTheOldViewTurnsTheGrid) {
    // The same view is reached in two ways: the camera turns round the fixed grid, or the grid
    // turns in front of the start camera.
    for (const Turn turn : {Turn::Home, Turn::End}) {
        const LookFigure figure = solvedCube();
        LookView view;
        applyLookKey(view, figure, ext(turn == Turn::Home ? keys::kHome : keys::kEnd));
        // A copy, because turnGrid changes the grid it is given and figure is still needed as it
        // was.
        Grid turned = figure.grid;
        turnGrid(turned, turn);
        moveFigureToCorner(turned);
        EXPECT_EQ(piecesSeen(figure.whole, view.camera),
                  piecesSeen(buildMesh(turned, MeshScope::WholeFigure), LookView::startCamera()))
            << (turn == Turn::Home ? "Home" : "End");
    }
}

TEST(LookView, ArrowsTurnByFifteenDegreesAndFourQuarterTurnsComeBack) {
    const LookFigure figure = solvedCube();
    LookView view;
    // Six presses of 15 degrees make 90, the quarter turn that one Home makes. The matrices are
    // compared with a tolerance, since six small turns and one large one round differently.
    for (int i = 0; i < 6; ++i) applyLookKey(view, figure, ext(keys::kRight));
    LookView quarter;
    applyLookKey(quarter, figure, ext(keys::kHome));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(view.camera.rotation[i][j], quarter.camera.rotation[i][j], 1e-9);
    // Home was pressed once above, so three more complete the full turn.
    for (int i = 0; i < 3; ++i) applyLookKey(quarter, figure, ext(keys::kHome));
    EXPECT_EQ(piecesSeen(figure.whole, quarter.camera), piecesSeen(figure.whole, LookView::startCamera()));
}

TEST(LookView, WhatTheFigureIsShownAs) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> levels;
        bool solvedFlag;
        bool shownSolved;
    };
    // The flag is needed but is not enough: the grid must also hold whole pieces. Four cubes of 2
    // pass, five cubes of 2 do not, and neither do grids of only 1s or only 9s, even with the flag
    // set.
    const std::vector<Case> cases = {
        {"a solution after a solve", kSolvedCube, true, true},
        {"the same grid before any solve", kSolvedCube, false, false},
        {"a loaded figure of 1s", {{"111", "111", "111"}}, true, false},
        {"a figure of 9s", {{"99", "9."}}, true, false},
        {"one whole piece of four", {{"22", "2."}, {"2.", ".."}}, true, true},
        {"a piece with a cube too many", {{"22", "22"}, {"2.", ".."}}, true, false},
    };
    for (const Case& c : cases) {
        Figure f;
        setFigure(f, c.levels);
        const LookFigure figure = lookFigure(f.grid, c.solvedFlag, "x");
        EXPECT_EQ(figure.solved, c.shownSolved) << c.name;
        // The piece numbers carried by the faces of the mesh; a figure not shown as solved must
        // have 0 on all of them.
        std::set<int> pieces;
        for (const MeshFace& face : figure.whole.faces) pieces.insert(face.piece);
        if (!c.shownSolved) {
            EXPECT_EQ(pieces, std::set<int>{0}) << c.name << ": one colour";
        }
    }
}

TEST(LookView, DigitsHideAndShowPiecesOfASolutionOnly) {
    const LookFigure figure = solvedCube();
    LookView view;
    EXPECT_EQ(applyLookKey(view, figure, ch('3')), LookAction::Redraw);
    EXPECT_FALSE(lookScene(view, figure).pieces[3].shown);
    EXPECT_TRUE(lookScene(view, figure).pieces[4].shown);
    // With a piece hidden the faces between pieces are drawn, so no hole shows.
    EXPECT_EQ(&meshFor(view, figure), &figure.eachPiece);
    applyLookKey(view, figure, ch('3'));
    EXPECT_TRUE(lookScene(view, figure).pieces[3].shown);
    // The addresses are compared: meshFor hands back one of the figure's own two meshes, not a
    // copy, so the figure must outlive what it returns.
    EXPECT_EQ(&meshFor(view, figure), &figure.whole);
    // A digit outside 1 to 7, and digits on a figure not solved, do nothing.
    EXPECT_EQ(applyLookKey(view, figure, ch('8')), LookAction::None);
    Figure f;
    setFigure(f, {{"99"}});
    LookView other;
    EXPECT_EQ(applyLookKey(other, lookFigure(f.grid, false, "x"), ch('1')), LookAction::None);
}

TEST(LookView, HighlightGoesThroughThePiecesOnShowThenNone) {
    const LookFigure figure = solvedCube();
    LookView view;
    applyLookKey(view, figure, ch('2'));  // hidden: passed over
    std::vector<int> order;
    // Six pieces are on show, so the seventh press reaches 0, which means no highlight.
    for (int i = 0; i < 7; ++i) {
        applyLookKey(view, figure, ch('h'));
        order.push_back(view.highlighted);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 5, 6, 7, 0}));
    // The eighth press starts again at piece 1, so that piece stays bright and the others are
    // dimmed.
    applyLookKey(view, figure, ch('h'));
    const FigureScene scene = lookScene(view, figure);
    EXPECT_FALSE(scene.pieces[1].dimmed);
    EXPECT_TRUE(scene.pieces[5].dimmed);
}

TEST(LookView, TheExplodedViewMovesEachPieceAwayFromTheCentre) {
    const LookFigure figure = solvedCube();
    LookView view;
    EXPECT_EQ(applyLookKey(view, figure, ch('e')), LookAction::Explode);
    EXPECT_TRUE(view.exploded);
    // The key only switches exploded; the test sets the amount itself, here to pieces fully apart.
    view.explode = 1;
    const FigureScene scene = lookScene(view, figure);
    for (std::size_t p = 1; p <= 7; ++p) {
        double along = 0;
        // The offset is projected on the line from the figure's centre to the piece's centre. A
        // sum above zero means the piece moves outwards; an offset of nothing gives 0 and fails.
        for (std::size_t k = 0; k < 3; ++k) along += scene.pieces[p].offset[k] * (figure.centres[p][k] - figure.centre[k]);
        EXPECT_GT(along, 0) << "piece " << p;
    }
    EXPECT_GT(scene.camera.distance, view.camera.distance);
    EXPECT_EQ(applyLookKey(view, figure, ch('E')), LookAction::Explode);
    EXPECT_FALSE(view.exploded);
}

TEST(LookView, BuildingStepsShowThePiecesOfTheOrderOneMoreAtATime) {
    const LookFigure figure = solvedCube();
    // An ASSERT, because the loops below index steps 0 to 6.
    ASSERT_EQ(figure.order.steps.size(), 7u);
    LookView view;
    EXPECT_EQ(applyLookKey(view, figure, ch('b')), LookAction::Lower);
    EXPECT_EQ(applyLookKey(view, figure, ext(keys::kPgUp)), LookAction::None) << "at the first step";
    for (int step = 1; step <= 7; ++step) {
        ASSERT_EQ(view.step, step);
        // Lowering runs from 0, the piece raised above its place, to 1, the piece at rest.
        view.lowering = 0;
        FigureScene scene = lookScene(view, figure);
        // Steps count from 1 and the order from 0: at step 3 the pieces at k = 0, 1 and 2 are
        // shown, and only the one at k = 2 is raised.
        for (int k = 0; k < 7; ++k) {
            const auto piece = static_cast<std::size_t>(figure.order.steps[static_cast<std::size_t>(k)].piece);
            EXPECT_EQ(scene.pieces[piece].shown, k < step) << "step " << step << ", piece " << piece;
            // The step's piece starts above its place and ends in it.
            EXPECT_EQ(scene.pieces[piece].offset[2] > 0, k == step - 1);
        }
        view.lowering = 1;
        scene = lookScene(view, figure);
        for (const PieceLook& look : scene.pieces) EXPECT_EQ(look.offset[2], 0);
        // Pressed after the checks, so the next round finds the step one higher. At step 7 it
        // answers None and the step stays, which is why PgUp below leads to 6.
        const LookAction next = applyLookKey(view, figure, ext(keys::kPgDn));
        EXPECT_EQ(next, step < 7 ? LookAction::Lower : LookAction::None);
    }
    // Going back answers Redraw, not Lower: no piece is let down again.
    EXPECT_EQ(applyLookKey(view, figure, ext(keys::kPgUp)), LookAction::Redraw);
    EXPECT_EQ(view.step, 6);
    // Digits, H and E do nothing while building; B ends the steps with every piece back.
    EXPECT_EQ(applyLookKey(view, figure, ch('4')), LookAction::None);
    EXPECT_EQ(applyLookKey(view, figure, ch('e')), LookAction::None);
    EXPECT_EQ(applyLookKey(view, figure, ch('B')), LookAction::Redraw);
    for (std::size_t p = 1; p <= 7; ++p) EXPECT_TRUE(lookScene(view, figure).pieces[p].shown);
}

TEST(LookView, AFigureNotSolvedHasNoStepsNorPiecesApart) {
    Figure f;
    setFigure(f, {{"99", "9."}});
    const LookFigure figure = lookFigure(f.grid, false, "x");
    LookView view;
    // The key is refused, yet the answer is Redraw, because the note has to appear on the screen.
    EXPECT_EQ(applyLookKey(view, figure, ch('b')), LookAction::Redraw);
    EXPECT_FALSE(view.building);
    EXPECT_FALSE(view.note.empty());
    EXPECT_EQ(applyLookKey(view, figure, ch('e')), LookAction::Redraw);
    EXPECT_FALSE(view.exploded);
}

TEST(LookView, EscAndShiftF3Leave) {
    const LookFigure figure = solvedCube();
    LookView view;
    EXPECT_EQ(applyLookKey(view, figure, ch(27)), LookAction::Leave);
    // Leave is only an answer to the caller. The view itself goes on taking keys, so one view
    // serves the whole test.
    EXPECT_EQ(applyLookKey(view, figure, ext(keys::kShiftF3)), LookAction::Leave);
    // F8 asks what to write; the answer exports.
    EXPECT_EQ(applyLookKey(view, figure, ext(keys::kF8)), LookAction::Redraw);
    EXPECT_TRUE(view.asking);
    // The answer to the question comes back in two parts: Export as the action, and what to write
    // in exportChoice. It also ends the asking, so the q below is an ordinary unused key again.
    EXPECT_EQ(applyLookKey(view, figure, ch('a')), LookAction::Export);
    EXPECT_EQ(view.exportChoice, LookExportChoice::All);
    EXPECT_FALSE(view.asking);
    EXPECT_EQ(applyLookKey(view, figure, ch('q')), LookAction::None);
}

}  // namespace
}  // namespace kaldo::test
