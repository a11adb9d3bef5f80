// kaldo: the program's entry point. Without arguments it opens its window; --script runs it
// headless from a key script; --batch solves a library into its report without a window;
// --count and --solutions count every solution of a library's figures or write one's solutions.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Cp437.h"
#include "base/SafeFileName.h"
#include "base/ShownName.h"
#include "batch/HeadlessBatch.h"
#include "model/PieceSet.h"
#include "modes/AnimateMode.h"
#include "modes/BookletMode.h"
#include "modes/CardsMode.h"
#include "modes/CountMode.h"
#include "modes/NearMode.h"
#include "modes/PrintModes.h"
#include "modes/SheetMode.h"
#include "modes/TwinsMode.h"
#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScreenDump.h"
#include "platform/ScriptDisplay.h"
#include "platform/StopSignals.h"
#include "shell/CommandLine.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"
#include "shell/UserFolder.h"
#ifdef KALDO_HAVE_SDL
#include "platform/SdlDisplay.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/WebDisplay.h"
#endif

namespace {

// F8 on the 3D screen writes the shown figure's files asked for beside its library, named as
// --export names them and "-3d" (NAME-NUMBER[-K]-3d): the picture as shown, the figure as one
// solid and, for a solution, its pieces apart; an earlier export's files stay.
void allowLookExport(kaldo::Program& program) {
    program.lookExport = [&p = std::as_const(program)](const kaldo::LookExportRequest& request) {
        bool solved = false;
        for (const auto& plane : request.grid.cells)
            for (const auto& row : plane)
                for (const auto cell : row) solved = solved || kaldo::isPieceNumber(cell);
        return kaldo::exportShownFigure(
            request.grid, solved, request.camera,
            kaldo::shownFigureBase(p.library.name(), p.figure.figureNumber, request.solution),
            {request.picture, request.solid, request.pieces, request.picture ? &request.shown : nullptr});
    };
}

// Builds without a window or web display have no caller for this function, hence maybe_unused. The
// console borrows the display and the program borrows the console's parts, so they are declared in
// this order and destroyed in the reverse one.
[[maybe_unused]] int runWith(kaldo::Display& display) {
    kaldo::Console console(display);
    kaldo::Program program(console);
    allowLookExport(program);
    // ProgramEnd is the regular way out, since the main loop has no exit of its own. It is caught
    // where the console is still alive, so the library files can be closed before the exit code
    // goes back to main.
    try {
        kaldo::runProgram(program);
    } catch (const kaldo::ProgramEnd& end) {
        console.files.closeAll();
        return end.exitCode;
    }
    return 0;
}

// --script FILE [--screenshot OUT.png] [--text OUT.txt] [--size WxH]: `room` is the display's size,
// in which the 3D screen is drawn (1280x720 unless given).
int runScript(const std::string& scriptPath, const std::string& screenshot, const std::string& text,
              const std::optional<kaldo::PictureSize>& room) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << "kaldo: cannot read the key script " << kaldo::shownName(scriptPath) << "\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    kaldo::ScriptError error;
    auto script = kaldo::parseKeyScript(buffer.str(), error);
    if (!script) {
        std::cerr << "kaldo: " << kaldo::shownName(scriptPath) << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    kaldo::ScriptDisplay display(std::move(*script));
    if (room) display.setPictureRoom({room->width, room->height});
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
        std::cerr << "kaldo: cannot write " << kaldo::shownName(screenshot) << "\n";
        code = code ? code : 1;
    }
    if (!text.empty() && !kaldo::writeFile(text, kaldo::textDump(console.textLayer()))) {
        std::cerr << "kaldo: cannot write " << kaldo::shownName(text) << "\n";
        code = code ? code : 1;
    }
    return code;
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
        for (const auto& candidate : candidates) where += (where.empty() ? "" : ", ") + kaldo::shownName(candidate.string());
        std::cerr << "kaldo: no bundled libraries found (looked in " << where << ")\n";
    }
    if (!kaldo::prepareUserFolder(folder, bundled, error)) {
        std::cerr << "kaldo: " << error << "\n";
        return false;
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
        std::cerr << "kaldo: cannot work in " << kaldo::shownName(folder.string()) << ": " << ec.message() << "\n";
        return false;
    }
    return true;
}

// The --jobs given, or the default. The command line has checked it.
int jobsOf(const kaldo::CommandLine& line) {
    int jobs = kaldo::defaultJobCount();
    if (line.given(kaldo::OptionName::Jobs)) kaldo::parseJobCount(line.value(kaldo::OptionName::Jobs), jobs);
    return jobs;
}

// The --size given, or the pictures' default size.
kaldo::PictureSize sizeOf(const kaldo::CommandLine& line) {
    if (!line.given(kaldo::OptionName::Size)) return {};
    return kaldo::parsePictureSize(line.value(kaldo::OptionName::Size)).value_or(kaldo::PictureSize{});
}

// The unit, the gap and the plate given, each in place of its default.
kaldo::PrintSizes printSizesOf(const kaldo::CommandLine& line) {
    using kaldo::OptionName;
    kaldo::PrintSizes sizes;
    if (line.given(OptionName::Unit)) sizes.unit = kaldo::parseMillimetres(line.value(OptionName::Unit)).value_or(sizes.unit);
    if (line.given(OptionName::Gap)) sizes.gap = kaldo::parseMillimetres(line.value(OptionName::Gap)).value_or(sizes.gap);
    if (line.given(OptionName::Plate))
        if (const auto plate = kaldo::parsePlateSize(line.value(OptionName::Plate))) {
            sizes.plateWidth = (*plate)[0];
            sizes.plateDepth = (*plate)[1];
        }
    return sizes;
}

// --export NAME NUMBER with its settings, as checked by the command line.
int runExport(const kaldo::CommandLine& line) {
    using kaldo::OptionName;
    kaldo::ExportRequest request;
    // Names as typed at the screen's prompts.
    request.library = kaldo::screenName(line.operands[0]);
    request.number = kaldo::screenName(line.operands[1]);
    request.picture = sizeOf(line);
    request.format = kaldo::parsePrintFormat(line.value(OptionName::Format)).value_or(kaldo::PrintFormat::Stl);
    if (line.given(OptionName::Solution))
        request.solution = kaldo::parseSolutionNumber(line.value(OptionName::Solution)).value_or(0);
    request.sizes = printSizesOf(line);
    request.out = line.value(OptionName::Out);
    request.box = line.given(OptionName::Box);
    if (line.given(OptionName::Wall)) request.wall = kaldo::parseMillimetres(line.value(OptionName::Wall));
    return kaldo::runExportMode(request, std::cerr);
}

// --fit-test --format stl|3mf|obj with its sizes, as checked by the command line.
int runFitTest(const kaldo::CommandLine& line) {
    using kaldo::OptionName;
    kaldo::FitTestRequest request;
    request.format = kaldo::parsePrintFormat(line.value(OptionName::Format)).value_or(kaldo::PrintFormat::Stl);
    request.sizes = printSizesOf(line);
    request.out = line.value(OptionName::Out);
    return kaldo::runFitTestMode(request, std::cerr);
}

// --steps NAME NUMBER [SOLUTION] [--size WxH].
int runSteps(const kaldo::CommandLine& line) {
    const int solution = line.operands.size() > 2 ? kaldo::parseSolutionNumber(line.operands[2]).value_or(1) : 1;
    return kaldo::runStepsMode(kaldo::screenName(line.operands[0]), kaldo::screenName(line.operands[1]), solution,
                               sizeOf(line), std::cout, std::cerr, isatty(STDERR_FILENO) == 1,
                               [] { return kaldo::pendingStopSignal(); });
}

// --animate NAME NUMBER [SOLUTION] --what turn|build [--out FILE].
int runAnimate(const kaldo::CommandLine& line, bool progress) {
    using kaldo::OptionName;
    kaldo::AnimateRequest request;
    request.library = kaldo::screenName(line.operands[0]);
    request.number = kaldo::screenName(line.operands[1]);
    if (line.operands.size() > 2) request.solution = kaldo::parseSolutionNumber(line.operands[2]).value_or(1);
    request.what = kaldo::parseAnimationKind(line.value(OptionName::What)).value_or(kaldo::AnimationKind::Turn);
    request.out = line.value(OptionName::Out);
    return kaldo::runAnimateMode(request, std::cerr, progress);
}

// No mode given: the window (or the web page's canvas).
int runWindow() {
#if defined(__EMSCRIPTEN__)
    // The web build is tested for first, so it takes this branch even if KALDO_HAVE_SDL is defined
    // as well. The display is a local of this function and outlives the console that runWith
    // builds on it.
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

kaldo::StopAnswer stopAnswerFor(kaldo::RunMode mode) {
    using kaldo::RunMode;
    using kaldo::StopAnswer;
    switch (mode) {
    case RunMode::Window:
        return StopAnswer::LeftToTheWindow;
    case RunMode::Batch:
    case RunMode::Script:
        return StopAnswer::NotedAsStops;
    case RunMode::Count:
    case RunMode::Steps:
        return StopAnswer::EndingSignalsNotedAsStops;
    default:  // the other modes write their files whole: a signal ends them at once
        return StopAnswer::EndAtOnce;
    }
}

// Runs the one mode the command line chose.
int runMode(const kaldo::CommandLine& line) {
    using kaldo::RunMode;
    const RunMode mode = line.mode;
    // A signal that ends the program removes the temporary files it writes; the window leaves
    // SIGINT and SIGTERM to the window library. Without a window, SIGINT and SIGTERM end the run
    // at a figure's end (the window closes). The count's table and the steps' lines end behind a
    // whole row on any signal that ends the program.
    kaldo::answerSignals(stopAnswerFor(mode));
    const bool progress = isatty(STDERR_FILENO) == 1;
    // Names on the command line are UTF-8; the program names files as its screen does.
    const auto name = [&line](std::size_t i) { return kaldo::screenName(line.operands[i]); };
    switch (mode) {
    case RunMode::Batch:
        return kaldo::runHeadlessBatch(name(0), std::cerr, progress);
    case RunMode::Count:
        if (line.operands.size() == 2) {
            // The command line has checked every placement.
            std::vector<kaldo::PlacedPiece> placements;
            for (const std::string& text : line.repeated[static_cast<std::size_t>(kaldo::OptionName::Place)])
                placements.push_back(kaldo::parsePlacement(text).value_or(kaldo::PlacedPiece{}));
            return kaldo::runPlacedCountMode(name(0), name(1), placements, std::cout, std::cerr);
        }
        return kaldo::runCountMode(name(0), jobsOf(line), std::cout, std::cerr, progress,
                                   [] { return kaldo::pendingStopSignal(); });
    case RunMode::Solutions:
        return kaldo::runSolutionsMode(name(0), name(1), std::cerr);
    case RunMode::Export:
        return runExport(line);
    case RunMode::FitTest:
        return runFitTest(line);
    case RunMode::Steps:
        return runSteps(line);
    case RunMode::Near:
        return kaldo::runNearMode(name(0), name(1), jobsOf(line), std::cout, std::cerr, progress);
    case RunMode::Twins: {
        std::vector<std::string> libraries;
        for (std::size_t i = 0; i < line.operands.size(); ++i) libraries.push_back(name(i));
        return kaldo::runTwinsMode(libraries, std::cout, std::cerr, progress);
    }
    case RunMode::Sheet:
        return kaldo::runSheetMode(name(0), line.value(kaldo::OptionName::Out), std::cerr, progress);
    case RunMode::Animate:
        return runAnimate(line, progress);
    case RunMode::Cards:
        return kaldo::runCardsMode(name(0), line.value(kaldo::OptionName::Out), std::cerr, progress);
    case RunMode::Booklet:
        return kaldo::runBookletMode(name(0), name(1),
                                     line.operands.size() > 2 ? kaldo::parseSolutionNumber(line.operands[2]).value_or(1) : 1,
                                     line.value(kaldo::OptionName::Out), std::cerr, progress);
    case RunMode::Script:
        return runScript(line.operands[0], line.value(kaldo::OptionName::Screenshot),
                         line.value(kaldo::OptionName::Text),
                         line.given(kaldo::OptionName::Size)
                             ? std::optional<kaldo::PictureSize>(sizeOf(line))
                             : std::nullopt);
    case RunMode::Window:
        break;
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
    kaldo::CommandLine line;
    if (const auto code = kaldo::readCommandLine(argc, argv, line, std::cout, std::cerr)) return *code;
    if (line.given(kaldo::OptionName::UserFolder) && !enterUserFolder()) return 1;
    return runMode(line);
}
