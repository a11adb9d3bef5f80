// kaldo: the program's entry point. Without arguments it opens its window; --script runs it
// headless from a key script; --batch solves a library into its report without a window;
// --count and --solutions count every solution of a library's figures or write one's solutions.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "batch/HeadlessBatch.h"
#include "model/PieceSet.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/KeyScript.h"
#include "platform/SafeFileName.h"
#include "platform/ScreenDump.h"
#include "platform/ScriptDisplay.h"
#include "platform/StopSignals.h"
#include "platform/Version.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"
#include "shell/UserFolder.h"
#include "solutions/CountMode.h"
#include "solutions/NearMode.h"
#include "solutions/PrintModes.h"
#include "solutions/TwinsMode.h"
#ifdef KALDO_HAVE_SDL
#include "platform/SdlDisplay.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/WebDisplay.h"
#endif

namespace {

// Ends the one line that tells of bad usage.
constexpr const char* kSeeHelp = " (kaldo --help lists the options)\n";

constexpr const char* kUsage =
    "Usage: kaldo                      open the window (libraries in the current folder)\n"
    "       kaldo --script FILE [--screenshot OUT.png] [--text OUT.txt]\n"
    "                                  run headless, typing the keys of FILE\n"
    "       kaldo --batch NAME         solve NAME.HTM into NAME.HTB without a window\n"
    "       kaldo --count NAME [--jobs N]\n"
    "                                  count every solution of every figure of NAME.HTM on N\n"
    "                                  threads (default: every core but one; at most every\n"
    "                                  core): a table on standard output: every solution, the\n"
    "                                  classes under the rotations and under all symmetries,\n"
    "                                  the group orders, each figure's check, why none, and\n"
    "                                  its description\n"
    "       kaldo --solutions NAME NUMBER\n"
    "                                  write the distinct solutions of figure NUMBER of NAME.HTM\n"
    "                                  as solved blocks into NAME-NUMBER.HTM\n"
    "       kaldo --export NAME NUMBER [--solution K] --format stl|3mf|obj|png [--unit MM]\n"
    "             [--gap MM] [--size WxH] [--out FILE]\n"
    "                                  write figure NUMBER of NAME.HTM as one solid (or, with\n"
    "                                  --solution, the pieces of its K-th distinct solution\n"
    "                                  apart) for 3D printing, or as a picture; --unit is the\n"
    "                                  cube's edge (15 mm), --gap is taken off every outer face\n"
    "                                  (0.1 mm), --size the picture's (1200x900); the file is\n"
    "                                  NAME-NUMBER[-K].stl (or .3mf, .obj, .png) unless --out\n"
    "       kaldo --steps NAME NUMBER [SOLUTION] [--size WxH]\n"
    "                                  the building steps of that solution (1 unless given) as\n"
    "                                  pictures NAME-NUMBER-K-step1.png, ... and a line per step\n"
    "       kaldo --twins NAME [NAME2 ...]\n"
    "                                  list the figures of the libraries that are the same shape\n"
    "                                  moved, turned or mirrored: a table on standard output\n"
    "       kaldo --near NAME NUMBER [--jobs N]\n"
    "                                  count every figure one cube away from figure NUMBER and\n"
    "                                  list the solvable ones, fewest distinct solutions first\n"
    "       kaldo --user-folder        open the window in ~/KALDO (or $KALDO_HOME), made on\n"
    "                                  first start with copies of the bundled libraries\n"
    "       kaldo --help | --version\n";

// The keys beyond the classic screens, listed by --help.
constexpr const char* kNewKeys =
    "\nKALDO reproduces an old keyboard-driven SOMA cube solver for DOS, screen by screen.\n"
    "Keys beyond the classic screens (key scripts name them {Shift+F1}, {Shift+F2},\n"
    "{Shift+F3}, {Shift+F4}, {Shift+F7}, {Ctrl+Z}, {Ctrl+Y}, {Ctrl+Shift+Z} and {Tab}; the\n"
    "pointer {Drag DX DY}, {Wheel N}, {Pinch PERMILLE}):\n"
    "  Shift+F1          figure index: the library's figures a page at a time; arrows,\n"
    "                    PgUp/PgDn, Home/End and typed digits move, Enter loads, Esc goes back\n"
    "                    (a magenta cube count: an earlier figure is the same shape)\n"
    "  Shift+F2          all solutions: counts them, then PgDn/PgUp step through the\n"
    "                    distinct ones, Home/End turn, F4, F8, F9 as in the main loop, Esc\n"
    "                    goes back with the shown solution in the figure\n"
    "  Shift+F3          the 3D screen (also from Shift+F2): drag or arrows turn, wheel or\n"
    "                    PgUp/PgDn zoom, Home/End quarter turns, T F S U O views, R start,\n"
    "                    1-7 show/hide a piece, E pieces apart, H highlight, B building steps\n"
    "                    (PgDn/PgUp step, P plays them), F8 export, Esc back\n"
    "  Shift+F4          the figures one cube away, best first; a digit loads one in\n"
    "                    place of the figure (the editor's Ctrl+Z takes it back)\n"
    "  Shift+F7          previous figure (F7 is the next one)\n"
    "  F11               the picture's scale: the largest whole factor that fits, or the\n"
    "                    space filled sharply (in the window and the web page)\n"
    "  Ctrl+Z, Ctrl+Y    in the editor (F5): undo and redo; Ctrl+Shift+Z redoes too\n"
    "  Tab               in the editor: the cubes of the level below, dim, on the map\n";

// F8 on the 3D screen writes the shown figure's files into the current folder, named after the
// figure number (made safe) and "-3d": the picture as seen, the figure as one solid and, for a
// solution, its pieces apart.
void allowLookExport(kaldo::Program& program) {
    program.lookExport = [&p = std::as_const(program)](const kaldo::Grid& grid, const kaldo::Camera& camera) {
        bool solved = false;
        for (const auto& plane : grid.cells)
            for (const auto& row : plane)
                for (const auto cell : row) solved = solved || kaldo::isPieceNumber(cell);
        const std::string number = p.figure.figureNumber.empty() ? "FIGURE" : p.figure.figureNumber;
        return kaldo::exportShownFigure(grid, solved, camera, kaldo::safeFileName(number) + "-3d");
    };
}

[[maybe_unused]] int runWith(kaldo::Display& display) {
    kaldo::Console console(display);
    kaldo::Program program(console);
    allowLookExport(program);
    try {
        kaldo::runProgram(program);
    } catch (const kaldo::ProgramEnd& end) {
        console.files.closeAll();
        return end.exitCode;
    }
    return 0;
}

int runScript(const std::string& scriptPath, const std::string& screenshot, const std::string& text) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << "kaldo: cannot read the key script " << scriptPath << "\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    kaldo::ScriptError error;
    auto script = kaldo::parseKeyScript(buffer.str(), error);
    if (!script) {
        std::cerr << "kaldo: " << scriptPath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    kaldo::ScriptDisplay display(std::move(*script));
    kaldo::Console console(display);
    kaldo::Program program(console);
    allowLookExport(program);
    int code = 0;
    try {
        kaldo::runProgram(program);
    } catch (const kaldo::ProgramEnd& end) {
        code = end.exitCode;
    }
    console.files.closeAll();
    if (!display.failure().empty()) {
        std::cerr << "kaldo: " << display.failure() << "\n";  // a {Shot} that could not be written
        return code;
    }
    if (!screenshot.empty() && !kaldo::writeFile(screenshot, kaldo::encodePng(console.renderedFrame()))) {
        std::cerr << "kaldo: cannot write " << screenshot << "\n";
        code = code ? code : 1;
    }
    if (!text.empty() && !kaldo::writeFile(text, kaldo::textDump(console.textLayer()))) {
        std::cerr << "kaldo: cannot write " << text << "\n";
        code = code ? code : 1;
    }
    return code;
}

// What the command line asks for; parseOptions fills it and the mode functions read it.
struct Options {
    std::string script, screenshot, text;  // --script, --screenshot, --text
    std::string batch;                     // --batch NAME
    std::string count;                     // --count NAME
    std::string jobsText;                  // --jobs N, as typed
    std::string solutionsLibrary, solutionsNumber;  // --solutions NAME NUMBER
    std::vector<std::string> twins;        // --twins NAME [NAME2 ...]
    std::string nearLibrary, nearNumber;   // --near NAME NUMBER
    bool inUserFolder = false, counting = false, jobsGiven = false, solutions = false, twinsGiven = false,
         near = false;
    bool exporting = false, stepping = false;    // --export NAME NUMBER, --steps NAME NUMBER [SOLUTION]
    kaldo::ExportRequest exportRequest;          // --export and its options
    bool formatGiven = false;
    std::string solutionText, formatText, unitText, gapText, sizeText;  // as typed
    std::string stepsLibrary, stepsNumber, stepsSolution;
    std::vector<std::string> exportOnly;         // --solution, --format, ... as given
};

// Reads the arguments into `options`. Returns an exit code when the run ends here (--help,
// --version, an unknown or incomplete argument), nothing when a mode is to run.
std::optional<int> parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::cerr << "kaldo: " << arg << " needs a value" << kSeeHelp;
                return false;
            }
            into = argv[++i];
            return true;
        };
        // The library name and figure number a mode is given.
        auto libraryAndNumber = [&](std::string& library, std::string& number) {
            if (i + 2 >= argc) {
                std::cerr << "kaldo: " << arg << " needs a library name and a figure number\n";
                return false;
            }
            library = argv[++i];
            number = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << kNewKeys;
            return 0;
        } else if (arg == "--version") {
            std::cout << kaldo::kProgramTitle << "\n";
            return 0;
        } else if (arg == "--script") {
            if (!value(options.script)) return 2;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return 2;
        } else if (arg == "--text") {
            if (!value(options.text)) return 2;
        } else if (arg == "--user-folder") {
            options.inUserFolder = true;
        } else if (arg == "--batch") {
            if (!value(options.batch)) return 2;
        } else if (arg == "--count") {
            if (!value(options.count)) return 2;
            options.counting = true;
        } else if (arg == "--jobs") {
            if (!value(options.jobsText)) return 2;
            options.jobsGiven = true;
        } else if (arg == "--solutions") {
            if (!libraryAndNumber(options.solutionsLibrary, options.solutionsNumber)) return 2;
            options.solutions = true;
        } else if (arg == "--export") {
            if (!libraryAndNumber(options.exportRequest.library, options.exportRequest.number)) return 2;
            options.exporting = true;
        } else if (arg == "--steps") {
            if (!libraryAndNumber(options.stepsLibrary, options.stepsNumber)) return 2;
            options.stepping = true;
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) options.stepsSolution = argv[++i];
        } else if (arg == "--solution" || arg == "--format" || arg == "--unit" || arg == "--gap" || arg == "--out") {
            std::string& into = arg == "--solution" ? options.solutionText
                                : arg == "--format" ? options.formatText
                                : arg == "--unit"   ? options.unitText
                                : arg == "--gap"    ? options.gapText
                                                    : options.exportRequest.out;
            if (!value(into)) return 2;
            if (arg == "--format") options.formatGiven = true;
            options.exportOnly.push_back(arg);
        } else if (arg == "--size") {
            if (!value(options.sizeText)) return 2;
        } else if (arg == "--near") {
            if (!libraryAndNumber(options.nearLibrary, options.nearNumber)) return 2;
            options.near = true;
        } else if (arg == "--twins") {
            options.twinsGiven = true;
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) options.twins.push_back(argv[++i]);
            if (options.twins.empty()) {
                std::cerr << "kaldo: --twins needs one or more library names\n";
                return 2;
            }
        } else {
            std::cerr << "kaldo: unknown argument " << arg << kSeeHelp;
            return 2;
        }
    }
    return std::nullopt;
}

// --user-folder: makes the user's folder on first start and works in it. False (with the
// reason on standard error) when it cannot.
bool enterUserFolder() {
    std::string error;
    const std::filesystem::path folder = kaldo::userFolder();
    const auto candidates = kaldo::bundledCandidates({KALDO_SOURCE_FIGURES, KALDO_DATA_DIR});
    const std::filesystem::path bundled = kaldo::bundledFolder(candidates);
    if (bundled.empty()) {
        std::string where;
        for (const auto& candidate : candidates) where += (where.empty() ? "" : ", ") + candidate.string();
        std::cerr << "kaldo: no bundled libraries found (looked in " << where << ")\n";
    }
    if (!kaldo::prepareUserFolder(folder, bundled, error)) {
        std::cerr << "kaldo: " << error << "\n";
        return false;
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::cerr << "kaldo: cannot work in " << folder.string() << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

// --count NAME [--jobs N].
int runCount(const Options& options) {
    int jobs = kaldo::defaultJobCount();
    if (options.jobsGiven && !kaldo::parseJobCount(options.jobsText, jobs)) {
        std::cerr << "kaldo: --jobs needs a whole number from 1 to 4096, not \"" << options.jobsText << "\"\n";
        return 2;
    }
    return kaldo::runCountMode(kaldo::screenName(options.count), jobs, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                               [] { return kaldo::pendingStopSignal(); });
}

// --export NAME NUMBER with its options, and --steps NAME NUMBER [SOLUTION] [--size WxH].
int runPrint(Options& options) {
    kaldo::PictureSize size;
    if (!options.sizeText.empty()) {
        const auto parsed = kaldo::parsePictureSize(options.sizeText);
        if (!parsed) {
            std::cerr << "kaldo: --size needs WIDTHxHEIGHT, each 16 to 8192, not \"" << options.sizeText << "\"\n";
            return 2;
        }
        size = *parsed;
    }
    if (options.stepping) {
        int solution = 1;
        if (!options.stepsSolution.empty()) {
            const auto parsed = kaldo::parseSolutionNumber(options.stepsSolution);
            if (!parsed) {
                std::cerr << "kaldo: --steps needs a solution number from 1, not \"" << options.stepsSolution << "\"\n";
                return 2;
            }
            solution = *parsed;
        }
        return kaldo::runStepsMode(kaldo::screenName(options.stepsLibrary), kaldo::screenName(options.stepsNumber),
                                   solution, size, std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                                   [] { return kaldo::pendingStopSignal(); });
    }
    kaldo::ExportRequest& request = options.exportRequest;
    request.picture = size;
    request.library = kaldo::screenName(request.library);  // as a name typed at the screen's prompts
    request.number = kaldo::screenName(request.number);
    if (!options.formatGiven) {
        std::cerr << "kaldo: --export needs --format stl, 3mf, obj or png\n";
        return 2;
    }
    const auto format = kaldo::parsePrintFormat(options.formatText);
    if (!format) {
        std::cerr << "kaldo: --format is stl, 3mf, obj or png, not \"" << options.formatText << "\"\n";
        return 2;
    }
    request.format = *format;
    if (!options.solutionText.empty()) {
        const auto parsed = kaldo::parseSolutionNumber(options.solutionText);
        if (!parsed) {
            std::cerr << "kaldo: --solution needs a number from 1, not \"" << options.solutionText << "\"\n";
            return 2;
        }
        request.solution = *parsed;
    }
    for (auto [text, into, name] : {std::tuple{&options.unitText, &request.sizes.unit, "--unit"},
                                    std::tuple{&options.gapText, &request.sizes.gap, "--gap"}}) {
        if (text->empty()) continue;
        const auto parsed = kaldo::parseMillimetres(*text);
        if (!parsed) {
            std::cerr << "kaldo: " << name << " needs millimetres such as 0.15, not \"" << *text << "\"\n";
            return 2;
        }
        *into = *parsed;
    }
    return kaldo::runExportMode(request, std::cerr);
}

// No mode given: the window (or the web page's canvas).
int runWindow() {
#if defined(__EMSCRIPTEN__)
    kaldo::WebDisplay display;
    return runWith(display);
#elif defined(KALDO_HAVE_SDL)
    std::string error;
    auto display = kaldo::SdlDisplay::open(error);
    if (!display) {
        std::cerr << "kaldo: cannot open a window (" << error
                  << "); run it headless with --script FILE, see --help\n";
        return 1;
    }
    return runWith(*display);
#else
    std::cerr << "kaldo: built without a window; run it headless with --script FILE, see --help\n";
    return 1;
#endif
}

// Runs the one mode the options choose, in the order of precedence the command line has always
// had: --batch, --count, --solutions, --near, --twins, --script, then the window (--export and
// --steps before --solutions).
int runMode(Options& options) {
    // A signal that ends the program removes the temporary files it writes; the window leaves
    // SIGINT and SIGTERM to the window library.
    const bool window = options.batch.empty() && !options.counting && !options.solutions && !options.near &&
                        !options.twinsGiven && !options.exporting && !options.stepping && options.script.empty();
    kaldo::removeTemporaryFilesOnSignals(!window);
    // Without a window, SIGINT and SIGTERM end the run at a figure's end (the window closes).
    // The count's table and the steps' lines end behind a whole row on any signal that ends the
    // program.
    if (!options.batch.empty()) kaldo::catchStopSignals();
    else if (options.counting || options.stepping) kaldo::catchEndingSignalsAsStops();
    else if (!options.script.empty()) kaldo::catchStopSignals();
    // Names on the command line are UTF-8; the program names files as its screen does.
    if (!options.batch.empty()) return kaldo::runHeadlessBatch(kaldo::screenName(options.batch), std::cerr);
    if (options.jobsGiven && !options.counting && !options.near) {
        std::cerr << "kaldo: --jobs goes with --count\n";
        return 2;
    }
    if (options.counting) return runCount(options);
    if (!options.exportOnly.empty() && !options.exporting) {
        std::cerr << "kaldo: " << options.exportOnly.front() << " goes with --export\n";
        return 2;
    }
    if (!options.sizeText.empty() && !options.exporting && !options.stepping) {
        std::cerr << "kaldo: --size goes with --export or --steps\n";
        return 2;
    }
    if (options.exporting || options.stepping) return runPrint(options);
    if (options.solutions) return kaldo::runSolutionsMode(kaldo::screenName(options.solutionsLibrary),
                                                           kaldo::screenName(options.solutionsNumber), std::cerr);
    if (options.near) {
        int jobs = kaldo::defaultJobCount();
        if (options.jobsGiven && !kaldo::parseJobCount(options.jobsText, jobs)) {
            std::cerr << "kaldo: --jobs needs a whole number from 1 to 4096, not \"" << options.jobsText << "\"\n";
            return 2;
        }
        return kaldo::runNearMode(kaldo::screenName(options.nearLibrary), kaldo::screenName(options.nearNumber), jobs,
                                  std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    }
    if (options.twinsGiven) {
        std::vector<std::string> libraries;
        for (const std::string& name : options.twins) libraries.push_back(kaldo::screenName(name));
        return kaldo::runTwinsMode(libraries, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
    }
    if (!options.script.empty()) return runScript(options.script, options.screenshot, options.text);
    if (!options.screenshot.empty() || !options.text.empty()) {
        std::cerr << "kaldo: --screenshot and --text go with --script" << kSeeHelp;
        return 2;
    }
    return runWindow();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    kaldo::prepareWebProcess();
#endif
    // A file-size limit is a failed write, handled as a full disk is.
    kaldo::ignoreFileSizeSignal();
    Options options;
    if (const auto code = parseOptions(argc, argv, options)) return *code;
    if (options.inUserFolder && !enterUserFolder()) return 1;
    return runMode(options);
}
