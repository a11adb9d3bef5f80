/*
 * Turns a figure from a library, or one of its solutions, into files for printing, pictures and
 * building steps. chooseFigure loads and if asked solves the figure; runExportMode then builds the
 * complete contents in memory through fileBytes or writePlates before writeFiles touches the disk.
 * runFitTestMode shares the plate and writing half without a figure, and runStepsMode renders and
 * writes one picture after another from a single scene. exportShownFigure starts from a grid it is
 * handed and reports in a sentence. The run modes return 0 for success, 2 for a request that
 * cannot be met as given and mostly 1 for other failures.
 */
#include "modes/PrintModes.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <vector>

#include "base/Cp437.h"
#include "base/ShownName.h"
#include "library/LibraryName.h"
#include "mesh/BuildOrder.h"
#include "mesh/FigureMesh.h"
#include "mesh/PrintAccessories.h"
#include "mesh/PrintFormats.h"
#include "model/Figure.h"
#include "model/PieceSet.h"
#include "modes/CountMode.h"
#include "library/LibraryFigures.h"
#include "modes/ShownMesh.h"
#include "modes/SolutionsLibrary.h"
#include "modes/WholeFile.h"
#include "platform/AtomicFile.h"
#include "platform/FileIdentity.h"
#include "platform/MathLibrary.h"
#include "platform/ScreenDump.h"
#include "platform/StopSignals.h"
#include "platform/ZipArchive.h"
#include "render/BuildStepWords.h"
#include "render/Camera.h"
#include "render/FigureRenderer.h"
#include "render/OutlinedScene.h"
#include "render/PieceLegend.h"
#include "solver/AllSolutions.h"
#include "solver/SolutionNumber.h"
#include "solver/Solve.h"
#include "solver/SolverTables.h"

namespace kaldo {

// With `solution` 0 the grid stays as read; otherwise it is replaced by the solved grid with that
// number. Returns 2 when the figure is not found or the solution number is too high, 1 when the
// figure is empty or has no solution. `chosen` already holds the library, number and unsolved grid
// when a later step fails, so callers must go by the return code.
int chooseFigure(const std::string& libraryName, const std::string& typedNumber, int solution, ChosenFigure& chosen,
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
    // Asked before the search, so that a figure ruled out by its cubes is refused with the reason
    // instead of a bare "no solution".
    if (const std::optional<CheckFailure> failure = checkFigureForCount(figure)) {
        messages << "kaldo: " << figureOfLibrary(number, library) << " cannot be solved: "
                 << checkFailureMessage(*failure) << "\n";
        return 1;
    }
    // `found` is handed to the search and gathers the distinct solutions while the count runs, so
    // it has to be made from the same figure and read only afterwards.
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
    // Solutions are numbered from 1 for people and stored from 0: solution 3 is index 2. The check
    // above keeps the index inside the list.
    chosen.grid = found.solvedFigure(static_cast<std::size_t>(solution) - 1);
    chosen.solved = true;
    return 0;
}

// Solution 0 means the unsolved figure and adds nothing to the name; solution 3 adds "-3".
std::string fileBase(const ChosenFigure& chosen, int solution) {
    std::string base = solutionsLibraryName(chosen.library, chosen.number);
    if (solution > 0) {
        base += '-';
        base += std::to_string(solution);
    }
    return base;
}

namespace {

std::string pngOf(const RgbaPicture& picture) {
    // The view only borrows the pixel bytes, so `picture` has to stay alive and unchanged until
    // the encoding is done.
    return encodeRgbaPng(picture.width, picture.height,
                         std::string_view(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size()));
}

ByPiece<std::uint32_t> printColours() {
    ByPiece<std::uint32_t> colours{};
    // The loop includes both 0 and kPieceCount, so the table has an entry for number 0 besides
    // those of the pieces.
    for (int p = 0; p <= kPieceCount; ++p) colours[static_cast<std::size_t>(p)] = pieceColour(p);
    return colours;
}

// A length in millimetres as a person writes it: three significant digits, no exponent, no
// trailing zeros ("0.0000153", "0.1", "15").
std::string millimetres(double value) {
    // The decimals follow from the power of ten: 15 has log 1 and gets one ("15.0"), 0.1 has log
    // -1 and gets three ("0.100"), and the zeros go below. From 100 up there are none, so 1234
    // keeps all four digits. Zero has no logarithm and is handled apart.
    const int decimals = value > 0 ? std::max(0, 2 - static_cast<int>(std::floor(math::log10(value)))) : 0;
    char text[64];
    // At most 30 decimals are asked for, so that a tiny value stays well inside the buffer.
    std::snprintf(text, sizeof text, "%.*f", std::min(decimals, 30), value);
    std::string out = text;
    // Zeros are dropped only behind a decimal point; 180 is printed without one and would
    // otherwise turn into 18.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out;
}

// The bytes of a file of solids in `format` (not a picture); nothing with the reason when it
// cannot be made.
std::optional<std::string> solidsBytes(PrintFormat format, const std::vector<PrintSolid>& solids,
                                       const PrintSizes& sizes, const std::string& title, std::string& reason) {
    if (format == PrintFormat::Stl) {
        // A binary STL holds 32-bit floats: a gap finer than their step at the plate's size would
        // fold faces onto their neighbours (triangles of no area).
        const double step = stlCoordinateStep(solids);
        // A gap of exactly one step passes, and so does 0, which asks for no parting at all.
        if (sizes.gap > 0 && sizes.gap < step) {
            reason = "a gap of " + millimetres(sizes.gap) + " mm is finer than an STL's numbers can hold at this size (" +
                     millimetres(step) + " mm); give 0 or at least that";
            return std::nullopt;
        }
        return stlFile(solids, title);
    }
    if (format == PrintFormat::Obj) return objFile(solids, title);
    // A 3MF file is a zip archive of several parts. An archive that cannot be made comes back as
    // no bytes, with `reason` filled by zipArchive.
    std::vector<ZipMember> members;
    for (PackagePart& part : threeMfParts(solids, printColours(), title)) members.push_back({part.name, std::move(part.bytes)});
    return zipArchive(members, reason);
}

// The solids of one plate.
std::vector<PrintSolid> onPlate(const std::vector<PrintSolid>& solids, int plate) {
    std::vector<PrintSolid> out;
    for (const PrintSolid& solid : solids)
        if (solid.plate == plate) out.push_back(solid);
    return out;
}

// The bytes of the file in `format`; nothing with the reason when it cannot be made. Pieces apart
// that take more than one plate lie in one file plate beside plate along x, a unit apart.
std::optional<std::string> fileBytes(PrintFormat format, const Grid& grid, bool solved, const PrintSizes& sizes,
                                     const Camera& camera, const PictureSize& picture, const std::string& title,
                                     std::string& reason) {
    // A picture needs no solids, so it leaves before any are built and before the print sizes
    // matter.
    if (format == PrintFormat::Png) return pngOf(renderFigure(meshFor(grid, solved), camera, picture.width, picture.height));
    std::vector<PrintSolid> solids =
        buildPrintSolids(grid, solved ? PrintLayout::PiecesApart : PrintLayout::WholeFigure, sizes);
    // With plates 180 wide and a unit of 15, plate 1 moves by 195 and plate 2 by 390, while plate
    // 0 stays. The shift has to come before solidsBytes, whose check of the STL step must see the
    // final coordinates.
    for (PrintSolid& solid : solids)
        for (auto& p : solid.vertices) p[0] += solid.plate * (sizes.plateWidth + sizes.unit);
    return solidsBytes(format, solids, sizes, title, reason);
}

// The width and depth of a plate, "180 × 180 mm".
std::string plateText(const PrintSizes& sizes) {
    return millimetres(sizes.plateWidth) + " \xc3\x97 " + millimetres(sizes.plateDepth) + " mm";
}

// The file of plate `plate` (from 0) of `count`: the path itself for the first, else the path with
// "-plateN" before its extension.
std::string plateFileName(const std::string& path, int plate) {
    // The second plate of "out/cube.stl" (`plate` 1) becomes "out/cube-plate2.stl"; the folder and
    // extension are kept. The first keeps the plain path, so a single plate gets just the name
    // asked for.
    if (plate == 0) return path;
    const std::filesystem::path p(path);
    std::filesystem::path named = p;
    named.replace_filename(p.stem().string() + "-plate" + std::to_string(plate + 1) + p.extension().string());
    return named.string();
}

// "not enough memory for an 8192 × 8192 picture", said when a picture cannot be made.
std::string notEnoughMemoryFor(const PictureSize& size) {
    const std::string width = std::to_string(size.width);
    // "an" before a number said with a vowel first: eight..., eleven, eighteen.
    const bool vowel = width.front() == '8' || width == "11" || width == "18";
    return std::string("not enough memory for ") + (vowel ? "an " : "a ") + width + " \xc3\x97 " +
           std::to_string(size.height) + " picture";
}

std::string titleOf(const ChosenFigure& chosen, int solution) {
    // The number and file name are converted to UTF-8 here, so the title can go into both messages
    // and files without further conversion.
    std::string title = "figure " + toUtf8(chosen.number) + " of " + toUtf8(libraryFileName(chosen.library));
    if (solution > 0) title = "solution " + std::to_string(solution) + " of " + title;
    return title;
}

// The files of solids laid on plates, one a plate, named after `path`; returns 0, or the exit code
// after one line on `messages` (a solid larger than the plate, a file that cannot be made).
int writePlates(const std::vector<PrintSolid>& solids, PrintFormat format, const PrintSizes& sizes,
                const std::string& path, const std::string& title, std::vector<std::pair<std::string, std::string>>& files,
                std::ostream& messages) {
    // All solids are checked before any bytes are made, so one that is too large ends the run with
    // `files` untouched.
    for (const PrintSolid& solid : solids) {
        if (solid.fitsPlate) continue;
        // A copy of the sizes with the solid's own extent along x and y in place of the plate's,
        // so that plateText can word both measures alike. Height is left out, since only the area
        // on the plate is compared.
        PrintSizes footprint = sizes;
        double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
        for (const auto& v : solid.vertices)
            for (int a = 0; a < 2; ++a) low[a] = std::min(low[a], v[a]), high[a] = std::max(high[a], v[a]);
        footprint.plateWidth = high[0] - low[0];
        footprint.plateDepth = high[1] - low[1];
        messages << "kaldo: a plate of " << plateText(sizes) << " is too small for "
                 << (solid.label.empty() ? "piece " + std::to_string(solid.piece) : solid.label == "Box" ? std::string("the box") : solid.label)
                 << " lying flat (" << plateText(footprint) << "); give a larger --plate or a smaller --unit\n";
        return 2;
    }
    const int count = plateCount(solids);
    for (int plate = 0; plate < count; ++plate) {
        std::string reason;
        // The title names the plate only when there are several, counting from 1 as the file names
        // do.
        const std::optional<std::string> bytes = solidsBytes(
            format, onPlate(solids, plate), sizes, title + (count > 1 ? ", plate " + std::to_string(plate + 1) : ""), reason);
        if (!bytes) {
            messages << "kaldo: cannot write " << shownName(plateFileName(path, plate)) << ": " << reason << "\n";
            return 1;
        }
        // Contents are only collected here; nothing reaches the disk until the caller passes
        // `files` to writeFiles.
        files.emplace_back(plateFileName(path, plate), *bytes);
    }
    return 0;
}

// Writes the files, each whole: every one is complete beside its target before any takes its
// target's place, so that when one cannot be written every earlier file stays as it was. Returns
// 0 with the names written ("a, b and c"), or 1 after one line on `messages`.
int writeFiles(const std::vector<std::pair<std::string, std::string>>& files, const std::filesystem::path& source,
               std::string& names, std::ostream& messages) {
    // Entry i belongs to files[i]: a file that adds no entry sets `reason`, and that ends the
    // function before the second loop.
    std::vector<std::unique_ptr<AtomicFile>> parts;
    for (const auto& [path, bytes] : files) {
        std::string reason;
        // An output that is the library itself is refused before a temporary file is made for it.
        // An empty `source`, as the fit test passes, skips the comparison.
        if (!source.empty() && sameFile(path, source)) {
            reason = "it is the library being read";
        } else {
            parts.push_back(std::make_unique<AtomicFile>(path));
            if (!parts.back()->temporary())
                reason = parts.back()->error().empty() ? std::string("not a regular file") : parts.back()->error();
            else
                parts.back()->writeOnly(bytes, reason);
        }
        if (!reason.empty()) {
            messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
            return 1;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string reason;
        if (!parts[i]->putInPlace(reason)) {
            messages << "kaldo: cannot write " << shownName(files[i].first) << ": " << reason << "\n";
            return 1;
        }
        // The separator depends on the place in the list: three files give "a, b and c", two give
        // "a and b". Testing for the first one before the last keeps a single name free of " and
        // ".
        names += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + shownName(files[i].first);
    }
    return 0;
}

}  // namespace

// Names are matched in lower case only, so "STL" gives nothing.
std::optional<PrintFormat> parsePrintFormat(const std::string& text) {
    if (text == "stl") return PrintFormat::Stl;
    if (text == "3mf") return PrintFormat::ThreeMf;
    if (text == "obj") return PrintFormat::Obj;
    if (text == "png") return PrintFormat::Png;
    return std::nullopt;
}

// Accepts ".5" and "5." but not "." alone or an empty text, for want of a digit. Zero is a valid
// answer here, since a gap may be 0; callers have to judge whether a size makes sense.
std::optional<double> parseMillimetres(const std::string& text) {
    // Digits with at most one decimal point, as "15" or "0.15": no sign, exponent or spaces.
    int digits = 0, points = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') ++digits;
        else if (ch == '.') ++points;
        else return std::nullopt;
    }
    // Checked before strtod, which by itself would stop quietly at a second point and return the
    // part before it.
    if (digits == 0 || points > 1 || text.size() > 32) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!(value <= 1e6)) return std::nullopt;
    return value;
}

// Splits at the first x and leaves the rest to parseMillimetres: "180x" fails on the empty depth,
// and "180x180x5" fails because the second part still has an x in it.
std::optional<std::array<double, 2>> parsePlateSize(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::optional<double> width = parseMillimetres(text.substr(0, x));
    const std::optional<double> depth = parseMillimetres(text.substr(x + 1));
    if (!width || !depth) return std::nullopt;
    return std::array<double, 2>{*width, *depth};
}

std::optional<PictureSize> parsePictureSize(const std::string& text) {
    PictureSize size;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is not part of the number, which must be the x:
    // "1920x1080" leaves it at "x1080". It skips no blanks, so "1920x 1080" is refused.
    const auto [afterWidth, e1] = std::from_chars(text.data(), end, size.width);
    // The end test has to come before the character is read, since a text such as "1920" leaves
    // nothing to look at.
    if (e1 != std::errc() || afterWidth == end || (*afterWidth != 'x' && *afterWidth != 'X')) return std::nullopt;
    const auto [afterHeight, e2] = std::from_chars(afterWidth + 1, end, size.height);
    if (e2 != std::errc() || afterHeight != end) return std::nullopt;
    if (size.width < 16 || size.width > 8192 || size.height < 16 || size.height > 8192) return std::nullopt;
    return size;
}

// The whole text has to be the number, so "3a" is refused for what is left over. Zero is refused
// as well, because to chooseFigure and fileBase it means no solution was asked for.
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

// Options are checked before the library is opened, so a contradictory request costs no search.
// The contents of all files are then built in memory, and only when that has worked are they
// written. The exit code is 2 for bad options, that of chooseFigure or writePlates when they fail,
// and 1 when a file cannot be made or written.
int runExportMode(const ExportRequest& request, std::ostream& messages) {
    if (const std::string problem = printSizesProblem(request.sizes); !problem.empty()) {
        messages << "kaldo: " << problem << "\n";
        return 2;
    }
    if (request.wall && !request.box) {
        messages << "kaldo: --wall goes with --box\n";
        return 2;
    }
    if (request.box && (request.solution == 0 || request.format == PrintFormat::Png)) {
        messages << "kaldo: --box goes with --solution and a format for printing (the box holds the pieces' cube)\n";
        return 2;
    }
    // The wall is measured whether or not it was given, by the default if need be, but a problem
    // counts only when a box was asked for.
    if (const std::string problem = boxWallProblem(request.wall.value_or(kDefaultBoxWall)); request.box && !problem.empty()) {
        messages << "kaldo: " << problem << "\n";
        return 2;
    }
    ChosenFigure chosen;
    if (const int code = chooseFigure(request.library, request.number, request.solution, chosen, messages)) return code;
    // A name made from the library passes through diskName; a path given by the user is taken as
    // it stands.
    const std::string path =
        request.out.empty() ? diskName(fileBase(chosen, request.solution) + printExtension(request.format)) : request.out;
    std::string reason;
    // The files to write, by name: one, or for pieces on more than one plate one a plate.
    std::vector<std::pair<std::string, std::string>> files;
    std::string plates;  // what the pieces lie on, said in the line
    // Everything that builds contents sits inside this block, so running out of memory here
    // happens before a single file has been touched.
    try {
        // Solved solids go through writePlates, one file a plate. A picture or an unsolved figure
        // makes exactly one file and takes the other branch.
        if (request.format != PrintFormat::Png && chosen.solved) {
            std::vector<PrintSolid> solids = buildPrintSolids(chosen.grid, PrintLayout::PiecesApart, request.sizes);
            if (request.box) {
                // The pieces were laid out before the box existed, so the layout is done again
                // with it. This must come before writePlates, which relies on each solid's plate
                // and on whether it fits.
                solids.push_back(cubeBox(request.sizes, request.wall.value_or(kDefaultBoxWall)));
                layOnPlates(solids, request.sizes);
            }
            if (const int code = writePlates(solids, request.format, request.sizes, path, titleOf(chosen, request.solution),
                                             files, messages))
                return code;
            const int count = plateCount(solids);
            plates = std::string(request.box ? " and the box" : "") +
                     (count == 1 ? ", lying flat on one plate of " + plateText(request.sizes)
                                 : ", lying flat on " + std::to_string(count) + " plates of " + plateText(request.sizes) +
                                       " (they do not fit on one)");
        } else {
            const std::optional<std::string> bytes =
                fileBytes(request.format, chosen.grid, chosen.solved, request.sizes, standardCamera(StandardView::Old),
                          request.picture, titleOf(chosen, request.solution), reason);
            if (!bytes) {
                messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
                return 1;
            }
            files.emplace_back(path, *bytes);
        }
    } catch (const std::bad_alloc&) {
        messages << "kaldo: "
                 << (request.format == PrintFormat::Png ? notEnoughMemoryFor(request.picture)
                                                        : "not enough memory for " + shownName(path))
                 << "\n";
        return 1;
    }
    std::string names;
    if (const int code = writeFiles(files, chosen.source, names, messages)) return code;
    // The sentence names the files, then the figure, then for solids how they lie; `plates` is
    // empty unless the pieces were laid out above.
    messages << "kaldo: " << names << (files.size() == 1 ? " is" : " are") << " ready: " << titleOf(chosen, request.solution)
             << (request.format == PrintFormat::Png ? "" : chosen.solved ? ", its pieces apart" + plates : ", one solid") << "\n";
    // Comes after the files are in place and leaves the exit code at 0: the contact along an edge
    // is something to know before slicing, not a failed export. Any gap above 0 skips the count.
    if (request.format != PrintFormat::Png && request.sizes.gap == 0) {
        const std::size_t edges =
            edgeOnlyContacts(chosen.grid, chosen.solved ? PrintLayout::PiecesApart : PrintLayout::WholeFigure);
        if (edges > 0)
            messages << "kaldo: warning: without a gap, cubes meet only along " << edges
                     << (edges == 1 ? " edge, shared" : " edges, each shared")
                     << " by four triangles (not a manifold, which some slicers refuse); --gap parts them\n";
    }
    return 0;
}

// Needs no library: the solids come from the sizes alone, and the three clearances follow from the
// gap. From there it goes the same way as an export, plates first and then the files.
int runFitTestMode(const FitTestRequest& request, std::ostream& messages) {
    if (request.format == PrintFormat::Png) {
        messages << "kaldo: --fit-test writes stl, 3mf or obj, not png\n";
        return 2;
    }
    if (const std::string problem = fitTestProblem(request.sizes); !problem.empty()) {
        messages << "kaldo: " << problem << "\n";
        return 2;
    }
    const std::string path = request.out.empty() ? std::string("fit-test") + printExtension(request.format) : request.out;
    const std::array<double, 3> clearances = fitTestClearances(request.sizes.gap);
    const std::string what = "a ring and a cube at each of " + clearanceText(clearances[0]) + ", " +
                             clearanceText(clearances[1]) + " and " + clearanceText(clearances[2]) + " mm";
    std::vector<std::pair<std::string, std::string>> files;
    try {
        if (const int code = writePlates(fitTestSolids(request.sizes), request.format, request.sizes, path,
                                         "clearance test: " + what, files, messages))
            return code;
    } catch (const std::bad_alloc&) {
        messages << "kaldo: not enough memory for " << shownName(path) << "\n";
        return 1;
    }
    std::string names;
    // The empty path says that no library is being read, so writeFiles has nothing to protect from
    // being overwritten.
    if (const int code = writeFiles(files, {}, names, messages)) return code;
    messages << "kaldo: " << names << (files.size() == 1 ? " is" : " are") << " ready: " << what
             << " (the colours of pieces 1, 2 and 3), for the gap that fits\n";
    return 0;
}

// Swaps the chosen grid for the one solve() arrives at, but only when both carry the same distinct
// solution number; otherwise, or when solve() finds nothing, the grid stays as it was. The caller
// therefore never gets a different solution from the one asked for.
void useTheSolveKeysPose(ChosenFigure& chosen, int solution) {
    if (!chosen.solved) return;
    Figure figure;
    // Each cube is set to 1 whatever piece it belonged to, so the solver starts from the bare
    // shape and not from the solution already in the grid.
    forEachCube(chosen.grid, [&](int l, int r, int c, int) { figure.grid.at(l, r, c) = 1; });
    auto tables = std::make_unique<SolverTables>();
    SilentObserver quiet;
    if (!solve(figure, *tables, quiet).solved()) return;
    // The result sits in the tables until this call writes it into the figure; the numbering below
    // reads it from the grid.
    writeSolution(figure, *tables);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    if (distinctSolutionNumber(figure.grid, *workspace).number == static_cast<std::uint64_t>(solution))
        chosen.grid = figure.grid;
}

// Works through the build order with one scene, one picture buffer and one workspace, and writes a
// PNG and a line of text for each step. Pictures finished before a failure or a stop remain, which
// is why the check for a signal stands at the start of a round, between two files.
int runStepsMode(const std::string& library, const std::string& number, int solution, const PictureSize& size,
                 std::ostream& steps, std::ostream& messages, bool showProgress, const std::function<int()>& stopSignal) {
    ChosenFigure chosen;
    if (const int code = chooseFigure(library, number, solution, chosen, messages)) return code;
    // Has to come before the order and the meshes, which are all made from this grid and must
    // agree on where the pieces lie.
    useTheSolveKeysPose(chosen, solution);
    const BuildOrder order = findBuildOrder(chosen.grid);
    const FigureMesh mesh = meshFor(chosen.grid, true);
    // The complete figure goes to the renderer beside the piece mesh in every step, however few
    // pieces are shown so far.
    const FigureMesh whole = buildMesh(shownGrid(chosen.grid, chosen.solved), MeshScope::WholeFigure);
    const std::string base = diskName(fileBase(chosen, solution));
    const int n = static_cast<int>(order.steps.size());
    FigureScene scene;
    scene.camera = standardCamera(StandardView::Old);
    // All pieces start hidden. Each step turns one on and none is turned off again, so the scene
    // builds up without being remade.
    for (PieceLook& look : scene.pieces) look.shown = false;
    RgbaPicture picture;
    RenderWorkspace workspace;
    for (int k = 0; k < n; ++k) {
        if (const int signal = stopSignal ? stopSignal() : 0) {
            if (showProgress) messages << "\n";
            messages << "kaldo: stopped after " << k << " of " << n << " steps\n";
            return exitCodeForSignal(signal);
        }
        const BuildStep& step = order.steps[static_cast<std::size_t>(k)];
        // The carriage return makes each count overwrite the last one. That leaves the cursor in
        // the middle of a line, so the messages that follow first print a line break when progress
        // is shown.
        if (showProgress) messages << "\rkaldo: step " << (k + 1) << " of " << n << std::flush;
        // The pieces placed so far, and this one half a unit above its place when it comes from above.
        for (PieceLook& look : scene.pieces) look.offset = {0, 0, 0};
        scene.pieces[static_cast<std::size_t>(step.piece)].shown = true;
        if (step.fromAbove) scene.pieces[static_cast<std::size_t>(step.piece)].offset = {0, 0, 0.5};
        const std::string path = base + "-step" + std::to_string(k + 1) + ".png";
        std::string reason;
        std::string png;
        try {
            // The buffer is sized in the first round only and reused afterwards. It is done inside
            // the try, so a picture too large for memory ends with a message.
            if (picture.pixels.empty()) picture.resize(size.width, size.height);
            renderWithOutline(whole, mesh, scene, picture, workspace);
            png = pngOf(picture);
        } catch (const std::bad_alloc&) {
            if (showProgress) messages << "\n";
            messages << "kaldo: " << notEnoughMemoryFor(size) << "\n";
            return 1;
        }
        if (!writeWhole(path, png, reason, chosen.source)) {
            if (showProgress) messages << "\n";
            messages << "kaldo: cannot write " << shownName(path) << ": " << reason << "\n";
            return 1;
        }
        // Each step's line goes out as soon as its picture is in place, so that a run ended by a
        // signal leaves a line for every picture it wrote. The words are the 3D screen's.
        const auto at = static_cast<std::size_t>(k);
        steps << "Step " << (k + 1) << " of " << n << ": piece " << step.piece << " (" << pieceName(step.piece) << "), "
              << stepWay(step) << ", "
              << (step.rests ? stepRest(order, at) : "held by hand " + stepHold(order, at)) << "\n"
              << std::flush;
        if (!steps) {
            if (showProgress) messages << "\n";
            // A reader that went away (`| head`) ends the run as it always has, without a word.
            if (stopSignal && stopSignal() == SIGPIPE) return exitCodeForSignal(SIGPIPE);
            messages << "kaldo: cannot write the table of steps\n";
            return 1;
        }
    }
    if (showProgress) messages << "\n";
    // An order that breaks the rules is still drawn in full; the closing line then gives the
    // number of steps at fault in place of the usual assurance.
    messages << "kaldo: " << shownName(base) << "-step1.png to -step" << n << ".png are ready: " << n << " steps, "
             << (order.valid ? "each from above onto the table or a piece placed before"
                             : std::to_string(order.broken) + " of them against the rules") << "\n";
    return 0;
}

// The ending "-3d" keeps these names apart from those of fileBase: solution 2 ends in "-2-3d". A
// figure without a number gets "FIGURE" in its place.
std::string shownFigureBase(const std::string& library, const std::string& number, int solution) {
    std::string base = solutionsLibraryName(library, number.empty() ? "FIGURE" : number);
    if (solution > 0) base.append("-").append(std::to_string(solution));
    base.append("-3d");
    return diskName(base);
}

// Gathers the wanted files, finds one base name free for all of them, then makes and writes each
// in turn. The returned sentence is the only report, for success and failure alike.
std::string exportShownFigure(const Grid& grid, bool solved, const Camera& camera, const std::string& base,
                              const ShownFiles& which) {
    struct File {
        std::string suffix;
        PrintFormat format;
        // Whether the grid is treated as solved for this file. The plain .stl and .obj pass false
        // even for a solved figure and so come out as one solid.
        bool pieces;
    };
    std::vector<File> files;
    if (which.picture) files.push_back({".png", PrintFormat::Png, solved});
    if (which.solid) {
        files.push_back({".stl", PrintFormat::Stl, false});
        files.push_back({".obj", PrintFormat::Obj, false});
    }
    if (solved && which.pieces) {
        files.push_back({"-pieces.3mf", PrintFormat::ThreeMf, true});
        files.push_back({"-pieces.stl", PrintFormat::Stl, true});
    }
    if (files.empty()) return "Nothing written: nothing was asked for";
    // The first base none of whose names is taken (a link that leads nowhere counts as taken).
    constexpr int kTries = 999;
    std::string free;
    // Tries "base", then "base-2" up to "base-999". A single taken name rules out the candidate,
    // so that the files of one export share a number: with base.stl there already, the picture too
    // becomes base-2.png.
    for (int n = 1; n <= kTries && free.empty(); ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = false;
        for (const File& f : files) {
            std::error_code ec;
            const auto status = std::filesystem::symlink_status(candidate + f.suffix, ec);
            // Only a clear "not there" counts as free, whether it arrives as a status or as an
            // error. A name that cannot be examined for another reason, such as a folder without
            // access, is treated as taken.
            taken = taken || (!ec && status.type() != std::filesystem::file_type::not_found) ||
                    (ec && ec != std::errc::no_such_file_or_directory);
        }
        if (!taken) free = candidate;
    }
    if (free.empty()) return "Nothing written: " + base + " to " + base + "-" + std::to_string(kTries) + " are taken";
    // Each file on its own: one that cannot be made (a 3MF where there is no zip library) does not
    // keep the others from being written.
    std::string written, failed;
    for (const File& f : files) {
        const std::string name = free + f.suffix;
        std::string reason;
        std::optional<std::string> bytes;
        // A picture handed in by the caller is encoded as it is; otherwise one is rendered from
        // the same camera at 1920 by 1080.
        if (f.format == PrintFormat::Png && which.shown)
            bytes = pngOf(*which.shown);
        else
            bytes = fileBytes(f.format, grid, f.pieces, PrintSizes{}, camera, PictureSize{1920, 1080}, free, reason);
        if (!bytes || !writeWhole(name, *bytes, reason)) {
            // Only the first failure is kept for the sentence, which may then read "Written:
            // a.png; not a-pieces.3mf: " and the reason.
            if (failed.empty()) failed = "not " + name + ": " + reason;
            continue;
        }
        written += (written.empty() ? "" : ", ") + name;
    }
    if (written.empty()) return "Nothing written: " + failed;
    return "Written: " + written + (failed.empty() ? "" : "; " + failed);
}

}  // namespace kaldo
