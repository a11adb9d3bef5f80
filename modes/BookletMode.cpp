/*
 * Builds the PDF of one solution in a single pass over an open vector document. The chosen
 * solution is posed, its build order found, and two meshes made from it: the pieces kept apart,
 * and the whole figure that stands behind the steps. The first page takes the built figure, a
 * drawing for each piece present and reading notes; the step pages then follow the build order,
 * six steps to a page. Layout is in points, with y growing downward. The file is written after the
 * last page is drawn, so running out of memory while drawing writes nothing.
 */
#include "modes/BookletMode.h"

#include <chrono>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "base/Cp437.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "library/LibraryName.h"
#include "mesh/BuildOrder.h"
#include "model/PieceSet.h"
#include "modes/DocumentText.h"
#include "modes/PrintModes.h"
#include "modes/ShownMesh.h"
#include "modes/WholeFile.h"
#include "platform/VectorDocument.h"
#include "render/BuildStepWords.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"
#include "render/OutlinedScene.h"
#include "render/PieceLegend.h"

namespace kaldo {

namespace {

// An A4 page in points and its margin; pictures are drawn at twice their size in points.
constexpr double kPageWidth = 595.28, kPageHeight = 841.89;
constexpr double kMargin = 36;
constexpr double kInner = kPageWidth - 2 * kMargin;
constexpr double kSharpness = 2;
// The steps' pages: two columns of three steps.
constexpr int kStepColumns = 2, kStepRows = 3;
constexpr double kGutter = 14;
constexpr double kStepWidth = (kInner - kGutter) / kStepColumns;
// The 30 points taken off make room for the page's heading, since the first row starts 24 below
// the margin. What remains is 739.89 points, or 246.63 a row.
constexpr double kStepHeight = (kPageHeight - 2 * kMargin - 30) / kStepRows;
constexpr double kStepPicture = kStepWidth * 0.72;  // a step picture's height, the caption below it

const TextStyle kTitle{.size = 18, .bold = true};
const TextStyle kHeading{.size = 12, .bold = true};
const TextStyle kBody{.size = 10};
const TextStyle kCaption{.size = 9.5};
const TextStyle kLabel{.size = 9, .bold = true, .align = TextAlign::Centre};
const TextStyle kFooting{.size = 8, .rgb = 0x555555, .align = TextAlign::Right};

// Sizes a picture for a space given in points. Adding 0.5 before the cast rounds to the nearest
// pixel: a width of 254.64 points gives 509.78, cut to 509.
RgbaPicture pictureOf(double width, double height) {
    return RgbaPicture(static_cast<int>(width * kSharpness + 0.5), static_cast<int>(height * kSharpness + 0.5));
}

// The solution with only piece `piece` in it, for the legend's drawing of that piece.
Grid onlyPiece(const Grid& solved, int piece) {
    Grid one;
    forEachCube(solved, [&](int l, int r, int c, int value) {
        // The cubes keep their places in the solution. A piece number that does not occur leaves
        // the grid without cubes, which is how the legend finds the pieces to leave out.
        if (value == piece) one.at(l, r, c) = static_cast<std::int16_t>(piece);
    });
    return one;
}

// The line --steps prints for step k (from 0).
std::string stepCaption(const BuildOrder& order, std::size_t k) {
    const BuildStep& step = order.steps[k];
    return "Step " + std::to_string(k + 1) + " of " + std::to_string(order.steps.size()) + ": piece " +
           std::to_string(step.piece) + " (" + std::string(pieceName(step.piece)) + "), " + stepWay(step) + ", " +
           (step.rests ? stepRest(order, k) : "held by hand " + stepHold(order, k));
}

}  // namespace

// What can refuse the request comes first: the output's name, then the figure and solution, then
// opening the PDF, so a bad request costs no rendering. Once drawing has begun, a failure returns
// 1, and the bar is erased before any message is printed.
int runBookletMode(const std::string& library, const std::string& number, int solution, const std::string& out,
                   std::ostream& messages, bool showProgress) {
    const auto start = std::chrono::steady_clock::now();
    if (!out.empty() && !endsWithCaseBlind(out, ".pdf")) {
        messages << "kaldo: --booklet writes a PDF (a .pdf file), not " << shownName(out) << "\n";
        return 2;
    }
    ChosenFigure chosen;
    if (const int code = chooseFigure(library, number, solution, chosen, messages)) return code;
    // Has to come before the build order and the meshes, which are both made from chosen.grid;
    // otherwise the booklet would not follow this pose.
    useTheSolveKeysPose(chosen, solution);
    const std::string path = out.empty() ? diskName(fileBase(chosen, solution) + "-booklet.pdf") : out;
    std::string reason;
    std::unique_ptr<VectorDocument> document = openVectorDocument(DocumentKind::Pdf, kPageWidth, kPageHeight, reason);
    if (!document) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    const BuildOrder order = findBuildOrder(chosen.grid);
    const std::size_t n = order.steps.size();
    const int perPage = kStepColumns * kStepRows;
    // Rounded up, plus the first page: 7 steps give (7 + 5) / 6 = 2 step pages, 3 pages in all. It
    // is worked out before drawing because each footing prints the total.
    const int pages = 1 + static_cast<int>((n + perPage - 1) / perPage);
    auto footing = [&](int page) {
        document->text("page " + std::to_string(page) + " of " + std::to_string(pages), kPageWidth - kMargin,
                       kPageHeight - kMargin / 2, kFooting);
    };
    const std::string figure = "figure " + toUtf8(chosen.number) + " of " + toUtf8(libraryFileName(chosen.library));
    TerminalProgress bar(messages, showProgress, start);
    // The total is the steps plus one, the first page counting as a single picture.
    bar.draw(0, static_cast<int>(n) + 1, "pictures", "", true);
    try {
        const Camera camera = standardCamera(StandardView::Old);
        const FigureMesh pieces = meshFor(chosen.grid, true);
        // The steps need both meshes: in `pieces` a piece can be hidden or lifted by its number,
        // while this one is the finished figure drawn behind them.
        const FigureMesh whole = buildMesh(shownGrid(chosen.grid, chosen.solved), MeshScope::WholeFigure);
        RenderWorkspace workspace;
        // The first page: the figure built, its pieces, and how to read the steps.
        double y = kMargin + 18;
        document->text("Building " + figure, kMargin, y, kTitle);
        y += 20;
        const std::string about = "Solution " + std::to_string(solution) + " of its " +
                                  std::to_string(chosen.solutions) + " distinct solutions, in " + std::to_string(n) +
                                  " steps" +
                                  (order.valid ? ", each piece straight down onto the table or a piece placed before."
                                               : "; " + std::to_string(order.broken) + " of them against those rules.");
        // y moves down with each line written, so a longer sentence pushes the picture and legend
        // down instead of running into them.
        for (const std::string& line : linesOfWidth(*document, about, kInner, kBody)) {
            document->text(line, kMargin, y, kBody);
            y += 13;
        }
        y -= 1;
        const double figureHeight = kInner * 0.7;
        RgbaPicture picture = pictureOf(kInner, figureHeight);
        FigureScene scene;
        scene.camera = camera;
        renderFigure(pieces, scene, picture, workspace);
        document->picture(picture, kMargin, y, kInner, figureHeight);
        y += figureHeight + 28;
        document->text("The pieces", kMargin, y, kHeading);
        y += 8;
        // The pieces of the solution, in their numbers' order (a figure of fewer cubes has fewer).
        std::vector<int> used;
        for (int p = 1; p <= kPieceCount; ++p)
            if (!boundingBox(onlyPiece(chosen.grid, p)).empty()) used.push_back(p);
        // Cells are sized for the full set, 523.28 / 7 = 74.75 points, and filled from the left by
        // position in `used`, not by piece number: with pieces 2 and 5 alone, piece 5 stands in
        // the second cell.
        const double cell = kInner / kPieceCount;
        for (std::size_t i = 0; i < used.size(); ++i) {
            const int p = used[i];
            RgbaPicture one = pictureOf(cell - 6, cell - 6);
            renderFigure(meshFor(onlyPiece(chosen.grid, p), true), scene, one, workspace);
            const double x = kMargin + static_cast<double>(i) * cell;
            document->picture(one, x + 3, y, cell - 6, cell - 6);
            document->text(std::to_string(p) + " " + std::string(pieceName(p)), x + cell / 2, y + cell + 6, kLabel);
        }
        y += cell + 32;
        for (const std::string& line :
             linesOfWidth(*document,
                          "Each step shows the pieces placed so far, the next piece half a unit above its place when "
                          "it goes in straight from above, and the finished figure faintly behind them, so that the "
                          "place of every piece still to come shows from the first step.",
                          kInner, kBody)) {
            document->text(line, kMargin, y, kBody);
            y += 13;
        }
        footing(1);
        bar.draw(1, static_cast<int>(n) + 1, "pictures", "", false);

        // The steps, as --steps draws and says them.
        FigureScene stepScene;
        stepScene.camera = camera;
        // Pieces start hidden and are shown as their steps come. The scene is carried from step to
        // step, so the loop must run in build order for a picture to hold the pieces placed before
        // it.
        for (PieceLook& look : stepScene.pieces) look.shown = false;
        RgbaPicture stepPicture = pictureOf(kStepWidth, kStepPicture);
        for (std::size_t k = 0; k < n; ++k) {
            const int place = static_cast<int>(k) % perPage;
            if (place == 0) {
                document->nextPage();
                document->text("Building " + figure + ": the steps", kMargin, kMargin + 10, kHeading);
                // Step 7 has k = 6: it opens a new page, numbered 2 + 6 / 6 = 3.
                footing(2 + static_cast<int>(k) / perPage);
            }
            const BuildStep& step = order.steps[k];
            // Puts down the piece the previous step lifted; without this it would stay half a unit
            // up in the later pictures.
            for (PieceLook& look : stepScene.pieces) look.offset = {0, 0, 0};
            stepScene.pieces[static_cast<std::size_t>(step.piece)].shown = true;
            if (step.fromAbove) stepScene.pieces[static_cast<std::size_t>(step.piece)].offset = {0, 0, 0.5};
            renderWithOutline(whole, pieces, stepScene, stepPicture, workspace);
            // Places run across, then down: k = 9 gives place 3, the left-hand remainder 1 and the
            // quotient 1, so the right column of the second row.
            const double x = kMargin + (place % kStepColumns) * (kStepWidth + kGutter);
            double top = kMargin + 24 + (place / kStepColumns) * kStepHeight;
            document->picture(stepPicture, x, top, kStepWidth, kStepPicture);
            top += kStepPicture + 13;
            for (const std::string& line : linesOfWidth(*document, stepCaption(order, k), kStepWidth, kCaption)) {
                document->text(line, x, top, kCaption);
                top += 12;
            }
            // The first page was picture 1, so step k is picture k + 2, and the last step, k = n -
            // 1, reaches the total of n + 1.
            bar.draw(static_cast<int>(k) + 2, static_cast<int>(n) + 1, "pictures", "", false);
        }
    } catch (const std::bad_alloc&) {
        bar.erase();
        messages << "kaldo: not enough memory for the booklet of " << figure << "\n";
        return 1;
    }
    bar.erase();
    const std::optional<std::string> bytes = document->finish(reason);
    // Without bytes writeWhole is not called. Both calls are handed `reason`, so one message
    // serves either failure.
    if (!bytes || !writeWhole(path, *bytes, reason, chosen.source)) {
        messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
        return 1;
    }
    messages << "kaldo: " << shownName(path) << " is ready: solution " << solution << " of " << figure << ", " << n
             << " steps on " << pages << " pages\n";
    return 0;
}

}  // namespace kaldo
