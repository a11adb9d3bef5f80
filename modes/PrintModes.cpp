#include "modes/PrintModes.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <vector>

#include "base/Cp437.h"
#include "mesh/BuildOrder.h"
#include "mesh/FigureMesh.h"
#include "mesh/PrintFormats.h"
#include "model/Figure.h"
#include "model/PieceSet.h"
#include "modes/CountMode.h"
#include "modes/LibraryFigures.h"
#include "modes/SolutionsLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/FileIdentity.h"
#include "platform/ScreenDump.h"
#include "platform/ZipArchive.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"
#include "render/PieceLegend.h"
#include "solver/AllSolutions.h"

namespace kaldo {

namespace {

// Writes `bytes` to a hidden file beside `path` and puts it in place when it is complete, so the
// file is whole or absent; a name that is a folder, a device or a pipe is not written, nor one
// that is the library `source` being read (under any name, a link or a hard link).
bool writeWhole(const std::string& path, const std::string& bytes, std::string& reason,
                const std::filesystem::path& source = {}) {
    if (!source.empty() && sameFile(path, source)) {
        reason = "it is the library being read";
        return false;
    }
    AtomicFile part(path);
    if (!part.temporary()) {
        reason = part.error().empty() ? std::string("not a regular file") : part.error();
        return false;
    }
    return part.writeWhole(bytes, reason);
}

// The figure (and solution) a mode works on.
struct Chosen {
    std::string library;  // the library's name as read, without ".HTM"
    std::string number;   // the figure number as found (upper case)
    std::filesystem::path source;  // the library's file
    Grid grid;            // the figure's cubes, or the solution's pieces
    bool solved = false;
    std::size_t solutions = 0;  // the figure's distinct solutions, when a solution was asked for
};

// Finds figure NUMBER of NAME.HTM as the new-figure key does and, for solution > 0, that
// distinct solution in the order the all-solutions screen shows them. Returns 0, or the exit
// code after one line on `messages`.
int choose(const std::string& libraryName, const std::string& typedNumber, int solution, Chosen& chosen,
           std::ostream& messages) {
    std::string number;
    LibraryFigures library;
    Grid figure;
    if (!findGivenFigure(library, libraryName, typedNumber, number, figure, messages)) return 2;
    if (boundingBox(figure).empty()) {
        messages << "kaldo: " << figureOfLibrary(number, library) << " has no cubes\n";
        return 1;
    }
    chosen.library = library.name();
    chosen.source = library.file();
    chosen.number = number;
    chosen.grid = figure;
    if (solution == 0) return 0;
    if (const std::optional<CheckFailure> failure = checkFigureForCount(figure)) {
        messages << "kaldo: " << figureOfLibrary(number, library) << " cannot be solved: "
                 << checkFailureMessage(*failure) << "\n";
        return 1;
    }
    SolutionsLibrary found(figure);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    countAllSolutions(figure, *workspace, &found);
    chosen.solutions = found.solutions().size();
    if (chosen.solutions == 0) {
        messages << "kaldo: " << figureOfLibrary(number, library) << " has no solution\n";
        return 1;
    }
    if (static_cast<std::size_t>(solution) > chosen.solutions) {
        messages << "kaldo: " << figureOfLibrary(number, library) << " has "
                 << chosen.solutions << " distinct solution" << (chosen.solutions == 1 ? "" : "s")
                 << ", not " << solution << "\n";
        return 2;
    }
    chosen.grid = found.solvedFigure(static_cast<std::size_t>(solution) - 1);
    chosen.solved = true;
    return 0;
}

// The grid as the pictures show it: a figure not solved in one colour (its cubes of no piece).
Grid shownGrid(const Grid& grid, bool solved) {
    if (solved) return grid;
    Grid shown = grid;
    for (auto& plane : shown.cells)
        for (auto& row : plane)
            for (auto& cell : row)
                if (cell != 0) cell = 9;
    return shown;
}

FigureMesh meshFor(const Grid& grid, bool solved) {
    return buildMesh(shownGrid(grid, solved), solved ? MeshScope::EachPiece : MeshScope::WholeFigure);
}

std::string pngOf(const RgbaPicture& picture) {
    return encodeRgbaPng(picture.width, picture.height,
                         std::string_view(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size()));
}

ByPiece<std::uint32_t> printColours() {
    ByPiece<std::uint32_t> colours{};
    for (int p = 0; p <= kPieceCount; ++p) colours[static_cast<std::size_t>(p)] = pieceColour(p);
    return colours;
}

// The bytes of the file in `format`; nothing with the reason when it cannot be made.
std::optional<std::string> fileBytes(PrintFormat format, const Grid& grid, bool solved, const PrintSizes& sizes,
                                     const Camera& camera, const PictureSize& picture, const std::string& title,
                                     std::string& reason) {
    if (format == PrintFormat::Png) return pngOf(renderFigure(meshFor(grid, solved), camera, picture.width, picture.height));
    const std::vector<PrintSolid> solids =
        buildPrintSolids(grid, solved ? PrintLayout::PiecesApart : PrintLayout::WholeFigure, sizes);
    if (format == PrintFormat::Stl) return stlFile(solids, title);
    if (format == PrintFormat::Obj) return objFile(solids, title);
    std::vector<ZipMember> members;
    for (PackagePart& part : threeMfParts(solids, printColours(), title)) members.push_back({part.name, std::move(part.bytes)});
    return zipArchive(members, reason);
}

// NAME-NUMBER (and -K for a solution), as the solutions' library would be named.
std::string fileBase(const Chosen& chosen, int solution) {
    const std::string library = solutionsFileName(chosen.library, chosen.number);
    std::string base = library.substr(0, library.size() - 4);  // without ".HTM"
    if (solution > 0) {
        base += '-';
        base += std::to_string(solution);
    }
    return base;
}

std::string titleOf(const Chosen& chosen, int solution) {
    std::string title = "figure " + toUtf8(chosen.number) + " of " + toUtf8(chosen.library) + ".HTM";
    if (solution > 0) title = "solution " + std::to_string(solution) + " of " + title;
    return title;
}

}  // namespace

std::optional<PrintFormat> parsePrintFormat(const std::string& text) {
    if (text == "stl") return PrintFormat::Stl;
    if (text == "3mf") return PrintFormat::ThreeMf;
    if (text == "obj") return PrintFormat::Obj;
    if (text == "png") return PrintFormat::Png;
    return std::nullopt;
}

std::optional<double> parseMillimetres(const std::string& text) {
    // Digits with at most one decimal point, as "15" or "0.15": no sign, exponent or spaces.
    int digits = 0, points = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') ++digits;
        else if (ch == '.') ++points;
        else return std::nullopt;
    }
    if (digits == 0 || points > 1 || text.size() > 32) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!(value <= 1e6)) return std::nullopt;
    return value;
}

std::optional<PictureSize> parsePictureSize(const std::string& text) {
    PictureSize size;
    const char* end = text.data() + text.size();
    const auto [afterWidth, e1] = std::from_chars(text.data(), end, size.width);
    if (e1 != std::errc() || afterWidth == end || (*afterWidth != 'x' && *afterWidth != 'X')) return std::nullopt;
    const auto [afterHeight, e2] = std::from_chars(afterWidth + 1, end, size.height);
    if (e2 != std::errc() || afterHeight != end) return std::nullopt;
    if (size.width < 16 || size.width > 8192 || size.height < 16 || size.height > 8192) return std::nullopt;
    return size;
}

std::optional<int> parseSolutionNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || value < 1 || value > 10'000'000) return std::nullopt;
    return value;
}

const char* printExtension(PrintFormat format) {
    switch (format) {
        case PrintFormat::Stl: return ".stl";
        case PrintFormat::ThreeMf: return ".3mf";
        case PrintFormat::Obj: return ".obj";
        case PrintFormat::Png: return ".png";
    }
    return "";
}

int runExportMode(const ExportRequest& request, std::ostream& messages) {
    if (const std::string problem = printSizesProblem(request.sizes); !problem.empty()) {
        messages << "kaldo: " << problem << "\n";
        return 2;
    }
    Chosen chosen;
    if (const int code = choose(request.library, request.number, request.solution, chosen, messages)) return code;
    const std::string path =
        request.out.empty() ? diskName(fileBase(chosen, request.solution) + printExtension(request.format)) : request.out;
    std::string reason;
    const std::optional<std::string> bytes =
        fileBytes(request.format, chosen.grid, chosen.solved, request.sizes, standardCamera(StandardView::Old),
                  request.picture, titleOf(chosen, request.solution), reason);
    if (!bytes || !writeWhole(path, *bytes, reason, chosen.source)) {
        messages << "kaldo: cannot write " << path << ": " << reason << "\n";
        return 1;
    }
    messages << "kaldo: " << path << " is ready: " << titleOf(chosen, request.solution)
             << (request.format == PrintFormat::Png ? "" : chosen.solved ? ", its pieces apart" : ", one solid") << "\n";
    return 0;
}

int runStepsMode(const std::string& library, const std::string& number, int solution, const PictureSize& size,
                 std::ostream& steps, std::ostream& messages, bool showProgress) {
    Chosen chosen;
    if (const int code = choose(library, number, solution, chosen, messages)) return code;
    const BuildOrder order = findBuildOrder(chosen.grid);
    const FigureMesh mesh = meshFor(chosen.grid, true);
    const std::string base = diskName(fileBase(chosen, solution));
    const int n = static_cast<int>(order.steps.size());
    FigureScene scene;
    scene.camera = standardCamera(StandardView::Old);
    for (PieceLook& look : scene.pieces) look.shown = false;
    RgbaPicture picture(size.width, size.height);
    RenderWorkspace workspace;
    for (int k = 0; k < n; ++k) {
        const BuildStep& step = order.steps[static_cast<std::size_t>(k)];
        if (showProgress) messages << "\rkaldo: step " << (k + 1) << " of " << n << std::flush;
        // The pieces placed so far, and this one half a unit above its place when it comes from above.
        for (PieceLook& look : scene.pieces) look.offset = {0, 0, 0};
        scene.pieces[static_cast<std::size_t>(step.piece)].shown = true;
        if (step.fromAbove) scene.pieces[static_cast<std::size_t>(step.piece)].offset = {0, 0, 0.5};
        renderFigure(mesh, scene, picture, workspace);
        const std::string path = base + "-step" + std::to_string(k + 1) + ".png";
        std::string reason;
        if (!writeWhole(path, pngOf(picture), reason, chosen.source)) {
            if (showProgress) messages << "\n";
            messages << "kaldo: cannot write " << path << ": " << reason << "\n";
            return 1;
        }
        // Where it rests: the table, or the pieces under it.
        const Box box = boundingBox(chosen.grid);
        bool table = false, under[kPieceCount + 1] = {};
        for (int l = 1; l <= kGridMax; ++l)
            for (int r = 1; r <= kGridMax; ++r)
                for (int c = 1; c <= kGridMax; ++c) {
                    if (chosen.grid.at(l, r, c) != step.piece) continue;
                    if (l == box.lowLevel) table = true;
                    const int below = l > 1 ? chosen.grid.at(l - 1, r, c) : 0;
                    if (isPieceNumber(below) && below != step.piece) under[below] = true;
                }
        std::string pieces;
        std::size_t count = 0;
        for (int j = 0; j < k; ++j) {
            const int p = order.steps[static_cast<std::size_t>(j)].piece;
            if (!under[p]) continue;
            pieces += (count == 0 ? "" : ", ") + std::to_string(p);
            ++count;
        }
        if (const auto last = pieces.rfind(", "); last != std::string::npos) pieces.replace(last, 2, " and ");
        std::string on = table ? "on the table" : "";
        if (count > 0) on += std::string(table ? " and " : "") + (count > 1 ? "on pieces " : "on piece ") + pieces;
        steps << "Step " << (k + 1) << " of " << n << ": piece " << step.piece << " (" << pieceName(step.piece) << "), "
              << (step.fromAbove ? "straight down from above" : "in from the side (a piece above is in the way)")
              << ", " << (step.rests ? "resting " + on : "held by hand until a later piece holds it up") << "\n";
    }
    if (showProgress) messages << "\n";
    messages << "kaldo: " << base << "-step1.png to -step" << n << ".png are ready: " << n << " steps, "
             << (order.valid ? "each from above onto the table or a piece placed before"
                             : std::to_string(order.broken) + " of them against the rules") << "\n";
    return 0;
}

std::string exportShownFigure(const Grid& grid, bool solved, const Camera& camera, const std::string& base) {
    struct File {
        std::string name;
        PrintFormat format;
        bool pieces;
    };
    std::vector<File> files{{base + ".png", PrintFormat::Png, solved},
                            {base + ".stl", PrintFormat::Stl, false},
                            {base + ".obj", PrintFormat::Obj, false}};
    if (solved) {
        files.push_back({base + "-pieces.3mf", PrintFormat::ThreeMf, true});
        files.push_back({base + "-pieces.stl", PrintFormat::Stl, true});
    }
    // Each file on its own: one that cannot be made (a 3MF where there is no zip library) does not
    // keep the others from being written.
    std::string written, failed;
    for (const File& f : files) {
        std::string reason;
        const std::optional<std::string> bytes =
            fileBytes(f.format, grid, f.pieces, PrintSizes{}, camera, PictureSize{1920, 1080}, base, reason);
        if (!bytes || !writeWhole(f.name, *bytes, reason)) {
            if (failed.empty()) failed = "not " + f.name + " (" + reason + ")";
            continue;
        }
        written += (written.empty() ? "" : ", ") + f.name;
    }
    if (written.empty()) return "Nothing written: " + failed;
    return "Written: " + written + (failed.empty() ? "" : "; " + failed);
}

}  // namespace kaldo
