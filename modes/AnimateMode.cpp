#include "modes/AnimateMode.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "base/AsciiCase.h"
#include "base/Cp437.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "library/LibraryName.h"
#include "mesh/BuildOrder.h"
#include "model/PieceSet.h"
#include "modes/ShownMesh.h"
#include "modes/WholeFile.h"
#include "platform/AnimatedWebp.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"

namespace kaldo {

namespace {

constexpr int kFrameMs = 50;         // 20 frames a second
constexpr int kTurnFrames = 80;      // one turn in 4 seconds
constexpr int kMoveFrames = 10;      // a piece comes into its place in half a second
constexpr int kStepPauseMs = 400;    // and stays a moment before the next one comes
constexpr int kStartMs = 600;        // the empty table, and the finished figure at the end:
constexpr int kEndMs = 2000;
constexpr double kDropHeight = 3;    // how far above its place a piece starts, in cubes
constexpr float kQuality = 80;

// One frame of the animation: where each piece is, and how long the frame is shown.
struct Frame {
    FigureScene scene;
    int milliseconds = kFrameMs;
};

// The direction (a unit step along a row or column, or straight up) a piece can come from into
// its place with the pieces placed before it standing: a path along which none of them lies.
std::array<double, 3> wayIn(const Grid& solved, int piece, unsigned placed) {
    const int steps[5][3] = {{0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};  // column, row, level
    for (const auto& step : steps) {
        bool free = true;
        forEachCube(solved, [&](int level, int row, int column, int value) {
            if (value != piece) return;
            for (int l = level + step[2], r = row + step[1], c = column + step[0];
                 free && l >= 1 && l <= kGridMax && r >= 1 && r <= kGridMax && c >= 1 && c <= kGridMax;
                 l += step[2], r += step[1], c += step[0]) {
                const int other = solved.at(l, r, c);
                if (isPieceNumber(other) && other != piece && (placed & (1u << (other - 1))) != 0) free = false;
            }
        });
        // Columns run along x; rows run against y; levels up z.
        if (free) return {static_cast<double>(step[0]), static_cast<double>(-step[1]), static_cast<double>(step[2])};
    }
    return {0, 0, 1};  // no free way: from above through what is there
}

std::vector<Frame> turnFrames() {
    std::vector<Frame> frames;
    const Camera start = standardCamera(StandardView::Old);
    for (int k = 0; k < kTurnFrames; ++k) {
        Frame frame;
        frame.scene.camera = turnedAboutVertical(start, 360.0 * k / kTurnFrames);
        frames.push_back(frame);
    }
    return frames;
}

std::vector<Frame> buildFrames(const Grid& solved, const BuildOrder& order) {
    std::vector<Frame> frames;
    Frame frame;
    frame.scene.camera = standardCamera(StandardView::Old);
    for (PieceLook& look : frame.scene.pieces) look.shown = false;
    frame.milliseconds = kStartMs;
    frames.push_back(frame);
    unsigned placed = 0;
    for (const BuildStep& step : order.steps) {
        PieceLook& look = frame.scene.pieces[static_cast<std::size_t>(step.piece)];
        const std::array<double, 3> way = wayIn(solved, step.piece, placed);
        look.shown = true;
        for (int k = kMoveFrames; k >= 0; --k) {
            const double t = static_cast<double>(k) / kMoveFrames;
            const double away = kDropHeight * t * t;  // it slows as it comes to rest
            look.offset = {way[0] * away, way[1] * away, way[2] * away};
            frame.milliseconds = k == 0 ? kStepPauseMs : kFrameMs;
            frames.push_back(frame);
        }
        placed |= 1u << (step.piece - 1);
    }
    frames.back().milliseconds = kEndMs;
    return frames;
}

std::string kilobytes(std::size_t bytes) {
    return bytes < 10 * 1024 ? std::to_string(bytes) + " bytes" : std::to_string((bytes + 512) / 1024) + " KB";
}

}  // namespace

std::optional<AnimationKind> parseAnimationKind(const std::string& text) {
    if (text == "turn") return AnimationKind::Turn;
    if (text == "build") return AnimationKind::Build;
    return std::nullopt;
}

int runAnimateMode(const AnimateRequest& request, std::ostream& messages, bool showProgress) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t dot = request.out.rfind('.');
    if (!request.out.empty() && (dot == std::string::npos || lowerCase(request.out.substr(dot)) != ".webp")) {
        messages << "kaldo: --animate writes an animated WebP (a .webp file), not " << shownName(request.out) << "\n";
        return 2;
    }
    const bool build = request.what == AnimationKind::Build;
    const int solution = build ? std::max(request.solution, 1) : request.solution;
    ChosenFigure chosen;
    if (const int code = chooseFigure(request.library, request.number, solution, chosen, messages)) return code;
    useTheSolveKeysPose(chosen, solution);  // the pose, and so the order, --steps and the 3D screen show
    const std::string path =
        request.out.empty() ? diskName(fileBase(chosen, solution) + (build ? "-build.webp" : "-turn.webp")) : request.out;

    const std::vector<Frame> frames =
        build ? buildFrames(chosen.grid, findBuildOrder(chosen.grid)) : turnFrames();
    std::string reason;
    std::unique_ptr<AnimatedWebp> animation = openAnimatedWebp(request.size.width, request.size.height, kQuality, reason);
    if (!animation) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    TerminalProgress bar(messages, showProgress, start);
    const int total = static_cast<int>(frames.size());
    bar.draw(0, total, "frames", "", true);
    int length = 0;
    std::optional<std::string> bytes;
    try {
        const FigureMesh mesh = meshFor(chosen.grid, chosen.solved);
        RgbaPicture picture(request.size.width, request.size.height);
        RenderWorkspace workspace;
        for (int k = 0; k < total; ++k) {
            renderFigure(mesh, frames[static_cast<std::size_t>(k)].scene, picture, workspace);
            if (!animation->add(picture, frames[static_cast<std::size_t>(k)].milliseconds, reason)) break;
            length += frames[static_cast<std::size_t>(k)].milliseconds;
            bar.draw(k + 1, total, "frames", "", false);
        }
        if (reason.empty()) bytes = animation->finish(reason);
    } catch (const std::bad_alloc&) {
        bar.erase();
        messages << "kaldo: not enough memory for the animation of " << request.size.width << " \xc3\x97 "
                 << request.size.height << "\n";
        return 1;
    }
    bar.erase();
    if (!bytes || !writeWhole(path, *bytes, reason, chosen.source)) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    std::string what = "figure " + toUtf8(chosen.number) + " of " + toUtf8(libraryFileName(chosen.library));
    if (chosen.solved) what = "solution " + std::to_string(solution) + " of " + what;
    messages << "kaldo: " << shownName(path) << " is ready: " << what << (build ? " built piece by piece" : " turning")
             << ", " << total << " frames, " << length / 1000 << "." << (length % 1000) / 100 << " s at "
             << request.size.width << " \xc3\x97 " << request.size.height << ", " << kilobytes(bytes->size()) << "\n";
    return 0;
}

}  // namespace kaldo
