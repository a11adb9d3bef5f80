#include "look/LookView.h"

#include <cmath>

#include "base/AsciiCase.h"
#include "model/PieceSet.h"
#include "platform/MathLibrary.h"
#include "platform/Pointer.h"

namespace kaldo {

namespace {

constexpr double kTurnStep = 15;     // degrees an arrow key turns
constexpr double kDragDegrees = 0.4; // degrees a pixel of drag turns
constexpr double kZoomStep = 1.15;   // distance factor of a wheel step or PgUp / PgDn
constexpr double kLowerFrom = 4;      // how high above its place a step's piece starts, in cubes

// Whether the grid holds whole pieces only: 3 cubes of piece 1, 4 of each other piece present.
bool holdsPieces(const Grid& grid) {
    std::array<int, 10> count{};
    bool piecesOnly = true;
    forEachCube(grid, [&](int, int, int, int v) {
        if (isPieceNumber(v))
            ++count[static_cast<std::size_t>(v)];
        else
            piecesOnly = false;
    });
    if (!piecesOnly) return false;
    bool any = false;
    for (int p = 1; p <= kPieceCount; ++p) {
        const int n = count[static_cast<std::size_t>(p)];
        if (n != 0 && n != kPieceCubes[p]) return false;
        any = any || n != 0;
    }
    return any;
}

// Carries the present zoom over to a standard view, which would otherwise bring its own distance.
Camera withDistance(Camera camera, double distance) {
    camera.distance = distance;
    return camera;
}

}  // namespace

const char* pieceColourName(int piece) {
    static constexpr ByPiece<const char*> kNames{"orange", "magenta", "red", "yellow", "blue", "green", "grey", "cyan"};
    return kNames[static_cast<std::size_t>(pieceOf(piece))];
}

LookFigure lookFigure(const Grid& grid, bool solvedFlag, std::string title) {
    LookFigure f;
    f.solved = solvedFlag && holdsPieces(grid);
    f.title = std::move(title);
    ByPiece<Point3> sums{};
    Point3 all{};
    int total = 0;
    forEachCube(grid, [&](int l, int r, int c, int v) {
        const int piece = f.solved ? v : 0;
        f.grid.at(l, r, c) = static_cast<std::int16_t>(f.solved ? v : 9);
        // The cube's centre in figure coordinates (x along columns, y against rows, z up).
        const Point3 centre{c - 0.5, 0.5 - r, l - 0.5};
        for (std::size_t k = 0; k < 3; ++k) {
            sums[static_cast<std::size_t>(piece)][k] += centre[k];
            all[k] += centre[k];
        }
        ++f.cubes[static_cast<std::size_t>(piece)];
        ++total;
    });
    for (std::size_t p = 0; p <= kPieceCount; ++p)
        for (std::size_t k = 0; k < 3; ++k)
            if (f.cubes[p]) f.centres[p][k] = sums[p][k] / f.cubes[p];
    for (std::size_t k = 0; k < 3; ++k)
        if (total) f.centre[k] = all[k] / total;
    f.whole = buildMesh(f.grid, MeshScope::WholeFigure);
    f.eachPiece = buildMesh(f.grid, MeshScope::EachPiece);
    if (f.solved) {
        f.order = findBuildOrder(f.grid);
        f.spread = explodedLayout(f.grid, LookView::startCamera());
    }
    return f;
}

const FigureMesh& meshFor(const LookView& view, const LookFigure& figure) {
    bool anyHidden = false;
    for (bool h : view.hidden) anyHidden = anyHidden || h;
    // The whole mesh has no faces where pieces touch, so moving or hiding one would show holes.
    // Highlighting only dims and can keep it. The test is for exactly 0, so the closed pieces stay
    // in use until the exploded view has fully run back.
    const bool whole = !view.building && view.explode == 0 && !anyHidden;
    return whole ? figure.whole : figure.eachPiece;
}

FigureScene lookScene(const LookView& view, const LookFigure& figure) {
    FigureScene scene;
    scene.camera = view.camera;
    // Eased, so the pieces start and stop gently; the viewer steps back to keep them in sight.
    const double e = view.explode * view.explode * (3 - 2 * view.explode);
    scene.camera.distance *= 1 + (figure.spread.distanceFactor - 1) * e;
    for (std::size_t p = 0; p <= kPieceCount; ++p) {
        PieceLook& look = scene.pieces[p];
        look.shown = figure.cubes[p] > 0 && !view.hidden[p];
        if (p > 0)
            for (std::size_t k = 0; k < 3; ++k)
                look.offset[k] = e * figure.spread.offsets[p][k];
        look.dimmed = view.highlighted != 0 && static_cast<int>(p) != view.highlighted;
    }
    if (view.building) {
        for (std::size_t p = 0; p <= kPieceCount; ++p) scene.pieces[p] = PieceLook{{}, false, false};
        const auto& steps = figure.order.steps;
        for (int k = 0; k < view.step && k < static_cast<int>(steps.size()); ++k) {
            PieceLook& look = scene.pieces[static_cast<std::size_t>(steps[static_cast<std::size_t>(k)].piece)];
            look.shown = true;
            if (k == view.step - 1) {
                const double t = 1 - view.lowering;
                look.offset = {0, 0, kLowerFrom * t * t};
            }
        }
    }
    return scene;
}

namespace {

// The pointer: a drag turns and tilts, the wheel and a pinch move the viewer nearer or farther.
LookAction applyPointer(LookView& view, const Key& key) {
    switch (static_cast<PointerAction>(key.code)) {
        case PointerAction::Drag:
            if (key.dx == 0 && key.dy == 0) return LookAction::None;
            view.camera = tilted(turnedAboutVertical(view.camera, key.dx * kDragDegrees), key.dy * kDragDegrees);
            return LookAction::Redraw;
        case PointerAction::Wheel:
            if (key.dy == 0) return LookAction::None;
            view.camera = zoomed(view.camera, math::pow(kZoomStep, key.dy));
            return LookAction::Redraw;
        case PointerAction::Pinch:
            if (key.dx <= 0) return LookAction::None;
            view.camera = zoomed(view.camera, 1000.0 / key.dx);
            return LookAction::Redraw;
        case PointerAction::Resized: return LookAction::Redraw;
    }
    return LookAction::None;
}

// A piece's key, 1 to 7: hides the piece or shows it again (a solution's pieces only, not while
// building).
LookAction togglePiece(LookView& view, const LookFigure& figure, int piece) {
    if (view.building || !figure.solved || figure.cubes[static_cast<std::size_t>(piece)] == 0) return LookAction::None;
    view.hidden[static_cast<std::size_t>(piece)] = !view.hidden[static_cast<std::size_t>(piece)];
    return LookAction::Redraw;
}

int stepCount(const LookFigure& figure) { return static_cast<int>(figure.order.steps.size()); }

template <int degrees>
LookAction turn(LookView& view, const LookFigure&) {
    view.camera = turnedAboutVertical(view.camera, degrees);
    return LookAction::Redraw;
}

template <int degrees>
LookAction tilt(LookView& view, const LookFigure&) {
    view.camera = tilted(view.camera, degrees);
    return LookAction::Redraw;
}

LookAction nearer(LookView& view, const LookFigure&) {
    view.camera = zoomed(view.camera, 1 / kZoomStep);
    return LookAction::Redraw;
}

LookAction farther(LookView& view, const LookFigure&) {
    view.camera = zoomed(view.camera, kZoomStep);
    return LookAction::Redraw;
}

template <StandardView standard>
LookAction standardView(LookView& view, const LookFigure&) {
    view.camera = withDistance(standardCamera(standard), view.camera.distance);
    return LookAction::Redraw;
}

// PgDn: the next building step, lowered into place; else farther away.
LookAction nextStepOrFarther(LookView& view, const LookFigure& figure) {
    if (!view.building) return farther(view, figure);
    if (view.step >= stepCount(figure)) return LookAction::None;
    ++view.step;
    view.lowering = 0;
    return LookAction::Lower;
}

// PgUp: the building step before, in place; else nearer.
LookAction previousStepOrNearer(LookView& view, const LookFigure& figure) {
    if (!view.building) return nearer(view, figure);
    if (view.step <= 1) return LookAction::None;
    --view.step;
    view.lowering = 1;
    return LookAction::Redraw;
}

// F8: asks what to write; the next key answers (see answerExport).
LookAction exportFiles(LookView& view, const LookFigure& figure) {
    view.asking = true;
    view.note = exportQuestion(figure);
    return LookAction::Redraw;
}
LookAction leave(LookView&, const LookFigure&) { return LookAction::Leave; }

// R: the view as it started, the building steps kept.
LookAction resetView(LookView& view, const LookFigure&) {
    const bool building = view.building;
    const int step = view.step;
    view = LookView{};
    view.building = building;
    view.step = step;
    return LookAction::Redraw;
}

// E: the pieces apart, or together again.
LookAction explodeOrJoin(LookView& view, const LookFigure& figure) {
    if (!figure.solved) {
        view.note = "Solve the figure (F2) to see its pieces apart.";
        return LookAction::Redraw;
    }
    if (view.building) return LookAction::None;
    view.exploded = !view.exploded;
    return LookAction::Explode;
}

// H: the next piece on show after the one highlighted, then none.
LookAction highlightNext(LookView& view, const LookFigure& figure) {
    if (!figure.solved || view.building) return LookAction::None;
    int next = view.highlighted;
    do {
        next = (next + 1) % 8;
    } while (next != 0 && (figure.cubes[static_cast<std::size_t>(next)] == 0 || view.hidden[static_cast<std::size_t>(next)]));
    view.highlighted = next;
    return LookAction::Redraw;
}

// B: the building steps on (from the first, lowered) or off, the view otherwise whole.
LookAction toggleBuilding(LookView& view, const LookFigure& figure) {
    if (!figure.solved || stepCount(figure) == 0) {
        view.note = "Solve the figure (F2) to build it step by step.";
        return LookAction::Redraw;
    }
    view.building = !view.building;
    view.highlighted = 0;
    view.exploded = false;
    view.explode = 0;
    view.hidden = {};
    if (!view.building) return LookAction::Redraw;
    view.step = 1;
    view.lowering = 0;
    return LookAction::Lower;
}

// P: every step from this one to the last, each lowered in turn (from the first again once
// played to the end).
LookAction play(LookView& view, const LookFigure& figure) {
    if (!view.building) return LookAction::None;
    if (view.step >= stepCount(figure) && view.lowering >= 1) view.step = 0;
    return LookAction::Play;
}

struct LookKey {
    int code;  // an extended key's code, or a character in lower case
    LookAction (*apply)(LookView& view, const LookFigure& figure);
};

constexpr int kStep = static_cast<int>(kTurnStep);
static_assert(kStep == kTurnStep, "an arrow key turns by whole degrees");

constexpr LookKey kExtendedKeys[] = {
    {keys::kLeft, turn<-kStep>},
    {keys::kRight, turn<kStep>},
    {keys::kUp, tilt<-kStep>},
    {keys::kDown, tilt<kStep>},
    {keys::kHome, turn<90>},
    {keys::kEnd, turn<-90>},
    {keys::kPgDn, nextStepOrFarther},
    {keys::kPgUp, previousStepOrNearer},
    {keys::kF8, exportFiles},
    {keys::kShiftF3, leave},
};

constexpr LookKey kCharacterKeys[] = {
    {'+', nearer},
    {'-', farther},
    {'t', standardView<StandardView::Top>},
    {'f', standardView<StandardView::Front>},
    {'s', standardView<StandardView::Side>},
    {'u', standardView<StandardView::Bottom>},
    {'o', standardView<StandardView::Old>},
    {'r', resetView},
    {'e', explodeOrJoin},
    {'h', highlightNext},
    {'b', toggleBuilding},
    {'p', play},
};

template <std::size_t n>
LookAction applyFromTable(const LookKey (&table)[n], int code, LookView& view, const LookFigure& figure) {
    for (const LookKey& entry : table)
        if (entry.code == code) return entry.apply(view, figure);
    return LookAction::None;
}

}  // namespace

std::string exportQuestion(const LookFigure& figure) {
    return figure.solved ? "Export what? P picture, F figure solid, S pieces for printing, A all (Esc: nothing)"
                         : "Export what? P picture, F figure solid, A all (Esc: nothing)";
}

namespace {

// The key after F8: P, F, S (a solution only) or A writes those files; the pointer still turns the
// view while the question stands; any other key writes nothing and says so.
LookAction answerExport(LookView& view, const LookFigure& figure, const Key& key) {
    if (key.kind == Key::Kind::Pointer) {
        const LookAction action = applyPointer(view, key);
        view.note = exportQuestion(figure);
        return action;
    }
    view.asking = false;
    if (key.kind == Key::Kind::Char) {
        switch (lowerCase(static_cast<char>(key.code))) {
            case 'p': view.exportChoice = LookExportChoice::Picture; return LookAction::Export;
            case 'f': view.exportChoice = LookExportChoice::Solid; return LookAction::Export;
            case 'a': view.exportChoice = LookExportChoice::All; return LookAction::Export;
            case 's':
                if (!figure.solved) break;
                view.exportChoice = LookExportChoice::Pieces;
                return LookAction::Export;
            default: break;
        }
    }
    view.note = "Nothing exported.";
    return LookAction::Redraw;
}

}  // namespace

LookAction applyLookKey(LookView& view, const LookFigure& figure, const Key& key) {
    view.note.clear();
    if (view.asking) return answerExport(view, figure, key);
    switch (key.kind) {
        case Key::Kind::Pointer: return applyPointer(view, key);
        case Key::Kind::Extended: return applyFromTable(kExtendedKeys, key.code, view, figure);
        case Key::Kind::Char:
            if (key.code == keys::kEsc) return LookAction::Leave;
            if (key.code >= '1' && key.code <= '7') return togglePiece(view, figure, key.code - '0');
            return applyFromTable(kCharacterKeys, lowerCase(static_cast<char>(key.code)), view, figure);
        default: return LookAction::None;
    }
}

}  // namespace kaldo
