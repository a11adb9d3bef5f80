#include "look/LookScreen.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "look/LookLayout.h"
#include "look/LookView.h"
#include "model/LoadedFigure.h"
#include "model/PieceSet.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/Picture.h"
#include "render/OutlinedScene.h"
#include "render/PictureText.h"
#include "render/PieceLegend.h"
#include "screen/Frame.h"
#include "solver/AllSolutions.h"
#include "solver/SolutionNumber.h"

namespace kaldo {

namespace {

constexpr double kExplodeSeconds = 0.4;
constexpr double kLowerSeconds = 0.6;
constexpr double kPlayPauseSeconds = 0.45;
constexpr int kFrameMilliseconds = 16;
constexpr std::uint32_t kHelpText = 0x9AA3B5;

constexpr int kExportWidth = 1920, kExportHeight = 1080;  // the picture F8 writes

// The figure as the view shows it, into the scene's area of the picture (all of it when empty).
void drawFigure(RgbaPicture& picture, const LookView& view, const LookFigure& figure, RenderWorkspace& workspace,
                PixelRect area = {}) {
    FigureScene scene = lookScene(view, figure);
    scene.area = area;
    // The building steps show the finished figure faintly behind the pieces placed so far.
    if (view.building)
        renderWithOutline(figure.whole, figure.eachPiece, scene, picture, workspace);
    else
        renderFigure(meshFor(view, figure), scene, picture, workspace);
}

// Draws the whole picture: the legend at the left, the figure beside it, the keys below.
void drawLook(TrueColourScreen& screen, PixelSize room, const LookView& view, const LookFigure& figure,
              RenderWorkspace& workspace) {
    RgbaPicture& picture = screen.picture;
    if (picture.width != room.width || picture.height != room.height) picture.resize(room.width, room.height);
    const LookLayout layout = layOutLook(room, view, figure);
    drawFigure(picture, view, figure, workspace, layout.figure);
    fillRect(picture, layout.help.left, layout.help.top, layout.help.width, layout.help.height, 0x12151B);
    for (const PlacedText& text : layout.helpTexts) drawText(picture, text.left, text.top, text.text, kHelpText, text.scale);
    drawLegend(picture, layout.legendLayout, layout.legend, figure.eachPiece, workspace);
    screen.lines = layout.legendLayout.lines;
    for (const PlacedText& text : layout.helpTexts) screen.lines.push_back(text.text);
    ++screen.version;
}

// Runs `set(t)` for t from 0 to 1 over `seconds`, drawing each frame; a display without real time
// goes to the end at once. Returns the key that cut it short (the animation then jumps to its end).
std::optional<Key> animate(Keyboard& keys, const Clock& clock, double seconds, const std::function<void(double)>& set,
                           const std::function<void()>& draw) {
    if (keys.realTime()) {
        const double start = clock.seconds();
        for (;;) {
            // With 0.1 of 0.4 seconds gone t is 0.25. Progress follows the clock and not a frame
            // count, so slow drawing gives fewer frames, not a longer animation.
            const double t = std::min(1.0, (clock.seconds() - start) / seconds);
            // The final frame is left to the code behind the loop, which sets exactly 1 and draws
            // it once.
            if (t >= 1) break;
            set(t);
            draw();
            // This wait both paces the frames and listens for a key.
            const Key key = keys.waitKeyFor(kFrameMilliseconds);
            // Going to the end first means the caller finds the view in a finished state, never
            // halfway, when it acts on the key.
            if (!key.empty()) {
                set(1);
                draw();
                return key;
            }
        }
    }
    set(1);
    draw();
    return std::nullopt;
}

// Waits `seconds` (at once without real time); returns a key pressed meanwhile.
std::optional<Key> pause(Keyboard& keys, const Clock& clock, double seconds) {
    if (!keys.realTime()) return std::nullopt;
    const double end = clock.seconds() + seconds;
    while (clock.seconds() < end) {
        // Less than a millisecond left would be cut to 0, so at least 1 is asked for. The loop
        // waits again if the call comes back early without a key.
        const Key key = keys.waitKeyFor(std::max(1, static_cast<int>((end - clock.seconds()) * 1000)));
        if (!key.empty()) return key;
    }
    return std::nullopt;
}

// The screen's figure and the parts it works with.
struct LookSession {
    const LookParts& parts;
    LookFigure figure;
    int solution;  // the distinct solution shown, 0 for none
    LookView view;
    RenderWorkspace workspace;

    // The room is asked for at each draw, so a changed size takes effect with the next picture.
    void draw() { drawLook(parts.picture.trueColour(), parts.picture.pictureRoom(), view, figure, workspace); }

    std::optional<Key> explode() {
        const double from = view.explode, to = view.exploded ? 1.0 : 0.0;
        // The whole way takes the full time; a part of it (turned back halfway) a part of it.
        const double seconds = std::max(0.05, kExplodeSeconds * std::abs(to - from));
        return animate(parts.keys, parts.clock, seconds, [&](double t) { view.explode = from + (to - from) * t; },
                       [&] { draw(); });
    }

    std::optional<Key> lower() {
        return animate(parts.keys, parts.clock, kLowerSeconds, [&](double t) { view.lowering = t; }, [&] { draw(); });
    }

    // Every step from this one to the last; a key stops it (and is handed back, but for P).
    std::optional<Key> play() {
        const int steps = static_cast<int>(figure.order.steps.size());
        if (view.step < 1) {
            view.step = 1;
            view.lowering = 0;
        }
        for (;;) {
            // A step already lowered when playing starts is not lowered again; the play goes on
            // with the pause and the next step.
            if (view.lowering < 1)
                if (auto key = lower()) return key;
            // Tested before the pause, so there is no wait behind the last step.
            if (view.step >= steps) return std::nullopt;
            if (auto key = pause(parts.keys, parts.clock, kPlayPauseSeconds)) return key;
            ++view.step;
            view.lowering = 0;
        }
    }

    void exportFiles() {
        if (!parts.exportFiles) {
            view.note = "This build cannot export files.";
            draw();
            return;
        }
        const LookExportChoice what = view.exportChoice;
        const bool all = what == LookExportChoice::All;
        const bool picture = all || what == LookExportChoice::Picture;
        // The picture file is the figure as shown, without the legend and the keys.
        RgbaPicture shown;
        if (picture) {
            shown.resize(kExportWidth, kExportHeight);
            drawFigure(shown, view, figure, workspace);
        }
        view.note = parts.exportFiles({figure.grid, view.camera, solution, picture, all || what == LookExportChoice::Solid,
                                       figure.solved && (all || what == LookExportChoice::Pieces), shown});
        draw();
    }
};

// The true-colour picture is put away however the screen ends (Esc, or the program ending).
struct ShownWhileAlive {
    TrueColourScreen& screen;
    explicit ShownWhileAlive(TrueColourScreen& s) : screen(s) { screen.shown = true; }
    ~ShownWhileAlive() {
        screen.shown = false;
        screen.lines.clear();
    }
    // A copy's destructor would put the picture away while the screen is still in use.
    ShownWhileAlive(const ShownWhileAlive&) = delete;
    ShownWhileAlive& operator=(const ShownWhileAlive&) = delete;
};

}  // namespace

void lookScreen(const LookParts& parts, const Grid& grid, bool solved, const std::string& title, int solution,
                const std::string& subtitle) {
    Keyboard& keys = parts.keys;
    LookSession session{parts, lookFigure(grid, solved, title), solution, {}, {}};
    session.figure.subtitle = subtitle;
    const ShownWhileAlive shown(parts.picture.trueColour());
    session.draw();
    std::optional<Key> pending;
    for (;;) {
        const Key key = pending ? *pending : keys.waitKey();
        pending.reset();
        switch (applyLookKey(session.view, session.figure, key)) {
            case LookAction::None: break;
            case LookAction::Redraw: session.draw(); break;
            case LookAction::Explode: pending = session.explode(); break;
            case LookAction::Lower: pending = session.lower(); break;
            case LookAction::Play:
                pending = session.play();
                if (pending && pending->kind == Key::Kind::Char && (pending->code == 'p' || pending->code == 'P'))
                    pending.reset();
                break;
            case LookAction::Export: session.exportFiles(); break;
            case LookAction::Leave: return;
        }
    }
}

void lookKey(const LookParts& parts, TextOutput& text, const LoadedFigure& f) {
    if (!f.figureLoaded()) {
        frameWithMessage(text, {"Load a 'New figure' before looking at it."});
        return;
    }
    const std::string title = f.notSaved ? std::string(kNewFigureName) : "Figure " + f.figureNumber;
    std::string subtitle;
    if (f.solved) {
        AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
        if (const SolutionNumber n = distinctSolutionNumber(f.grid, *workspace); n.number > 0)
            subtitle = "Solution " + std::to_string(n.number) + " of " + std::to_string(n.of);
    }
    lookScreen(parts, f.grid, f.solved, title, 0, subtitle);
}

}  // namespace kaldo
