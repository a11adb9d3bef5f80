#pragma once
// The command-line modes for 3D printing and pictures: `kaldo --export NAME NUMBER [--solution K]
// --format stl|3mf|obj|png [--unit MM] [--gap MM] [--plate WxD] [--size WxH] [--out FILE]` and `kaldo --steps
// NAME NUMBER [SOLUTION] [--size WxH]`. Both find the figure as the new-figure key does and the
// K-th distinct solution as the all-solutions screen shows it; they work in the current folder,
// without a window. Each file is written whole or not at all.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "mesh/PrintMesh.h"
#include "model/Figure.h"

namespace kaldo {

struct RgbaPicture;

struct Camera;

enum class PrintFormat { Stl, ThreeMf, Obj, Png };

struct PictureSize {
    int width = 1200;
    int height = 900;
};

struct ExportRequest {
    std::string library, number;  // NAME and NUMBER as typed
    int solution = 0;             // K (1-based), or 0 for the figure as one solid
    PrintFormat format = PrintFormat::Stl;
    PrintSizes sizes;
    PictureSize picture;
    std::string out;  // the file to write; empty: NAME-NUMBER[-K] and the format's extension
    bool box = false;                  // the pieces with the open box their cube stands in
    std::optional<double> wall;        // the box's walls and floor, in millimetres (2 unless given)
};

// The clearance test print: its format (not a picture), sizes and file ("fit-test" and the
// format's extension unless given).
struct FitTestRequest {
    PrintFormat format = PrintFormat::Stl;
    PrintSizes sizes;
    std::string out;
};

// The figure (and solution) a mode works on.
struct ChosenFigure {
    std::string library;  // the library's name as read, without ".HTM"
    std::string number;   // the figure number as found (upper case)
    std::filesystem::path source;  // the library's file
    Grid grid;            // the figure's cubes, or the solution's pieces
    bool solved = false;
    std::size_t solutions = 0;  // the figure's distinct solutions, when a solution was asked for
};

// Finds figure NUMBER of NAME.HTM as the new-figure key does and, for solution > 0, that
// distinct solution in the order the all-solutions screen shows them. Returns 0, or the exit
// code after one line on `messages`: 2 when the library, the figure or the solution cannot be
// found, 1 when the figure has no cubes, fails the checks or has no solution.
int chooseFigure(const std::string& libraryName, const std::string& typedNumber, int solution, ChosenFigure& chosen,
                 std::ostream& messages);

// Where the solve key's solution of the figure is the distinct solution asked for, the chosen
// solution as the solve key leaves it (the same pieces, perhaps turned or mirrored), so that the
// steps are those the 3D screen shows after F2.
void useTheSolveKeysPose(ChosenFigure& chosen, int solution);

// NAME-NUMBER (and -K for a solution > 0), as the solutions' library would be named.
std::string fileBase(const ChosenFigure& chosen, int solution);

// The values as typed on the command line; nothing for anything else.
std::optional<PrintFormat> parsePrintFormat(const std::string& text);  // stl, 3mf, obj, png
std::optional<double> parseMillimetres(const std::string& text);       // a decimal number, as "0.15"
std::optional<PictureSize> parsePictureSize(const std::string& text);  // "WxH", each 16 to 8192
std::optional<std::array<double, 2>> parsePlateSize(const std::string& text);  // "WxD" in millimetres, as "180x180"
std::optional<int> parseSolutionNumber(const std::string& text);       // 1 to 10,000,000

// The extension a format's files take: ".stl", ".3mf", ".obj", ".png".
const char* printExtension(PrintFormat format);

// Writes the file; one line on `messages` says what was written or why not. Returns 0 when it is
// written, 2 when the library, the figure or the solution cannot be found, a size is out of
// range or a piece (or the box) is larger than the plate, 1 when the figure fails the checks, there is no memory for it or the file cannot be
// written.
int runExportMode(const ExportRequest& request, std::ostream& messages);

// Writes the clearance test print (a ring and a cube at each of three clearances, laid out on the
// plate); one line on `messages`. Exit codes as for runExportMode.
int runFitTestMode(const FitTestRequest& request, std::ostream& messages);

// Writes the building steps of solution `solution` (1-based) of the figure as pictures
// NAME-NUMBER-K-step1.png, ... and one line per step on `steps` (standard output), each line sent
// as soon as its picture is in place; progress goes to `messages` when `showProgress`. Exit codes
// as for runExportMode (1 also when `steps` cannot be written or there is no memory for the
// picture); `stopSignal`, asked before each step, stops the run with the signal's exit code.
int runStepsMode(const std::string& library, const std::string& number, int solution, const PictureSize& size,
                 std::ostream& steps, std::ostream& messages, bool showProgress,
                 const std::function<int()>& stopSignal = {});

// Which of the 3D screen's files to write, and the picture as the screen shows it (null: drawn
// here, the whole figure seen by the camera).
struct ShownFiles {
    bool picture = true, solid = true, pieces = true;
    const RgbaPicture* shown = nullptr;
};

// The files of the figure the 3D screen shows (`grid`: piece numbers when `solved`), seen by
// `camera`, those of `which` asked for: BASE.png as seen, BASE.stl and BASE.obj of the figure as
// one solid, and when solved BASE-pieces.3mf and BASE-pieces.stl of the pieces apart. A file of an
// earlier export is never replaced: where one of the names to write is taken, all are BASE-2
// (BASE-3, ...). Returns one line that says what was written, or what could not be.
std::string exportShownFigure(const Grid& grid, bool solved, const Camera& camera, const std::string& base,
                              const ShownFiles& which = {});

// The 3D screen's BASE for figure `number` of library `library` (its name as typed, a folder
// included), and for `solution` > 0 that distinct solution: NAME-NUMBER[-K]-3d beside the
// library, named as --export names its files.
std::string shownFigureBase(const std::string& library, const std::string& number, int solution);

}  // namespace kaldo
