#include "batch/HeadlessBatch.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "base/Cp437.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "batch/BatchSolve.h"
#include "library/LibraryName.h"
#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "platform/AtomicFile.h"
#include "platform/Console.h"
#include "platform/ScriptDisplay.h"
#include "platform/StopSignals.h"
#include "screen/FaceColours.h"
#include "screen/FigureScreen.h"
#include "screen/Frame.h"
#include "solver/SolverTables.h"

namespace kaldo {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The steady clock keeps the elapsed time right even if the system time is changed during a long
// batch.
double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// With two decimals, 1.5 becomes "1.50 s".
std::string seconds(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f s", decimals, value);
    return text;
}

// Figures done of the total, figures without solution, elapsed time, the figure being solved.
class ProgressBar final : public BatchWatcher {
public:
    // The first draw shows 0 done before any figure has started.
    ProgressBar(std::ostream& out, bool live, int total, SteadyClock::time_point start)
        : bar_(out, live, start), total_(total) {
        draw(true);
    }

    void figureStarted(const LoadedFigure& figure) override {
        current_ = toUtf8(figure.figureNumber);  // control characters as their glyphs
        draw(false);
    }
    void figureFinished(const LoadedFigure& figure) override {
        // runBatch calls this only after the figure's rows were written without an error, so the
        // count keeps step with result.figures.
        ++done_;
        if (!figure.solved) ++unsolved_;
        draw(false);
    }
    // Takes the bar off the terminal before the summary.
    void erase() { bar_.erase(); }

private:
    void draw(bool force) {
        bar_.draw(done_, total_, std::to_string(unsolved_) + " without solution", current_, force);
    }

    TerminalProgress bar_;
    int total_;
    int done_ = 0;
    int unsolved_ = 0;
    // Kept after a figure finishes, so the bar goes on naming it until the next one starts.
    std::string current_;
};

}  // namespace

int runHeadlessBatch(const std::string& libraryName, std::ostream& progress) {
    // A plain ostream does not tell which descriptor is behind it, so the bar is shown only when
    // the stream is std::cerr itself and standard error is a terminal.
    return runHeadlessBatch(libraryName, progress, &progress == &std::cerr && isatty(STDERR_FILENO) == 1);
}

int runHeadlessBatch(const std::string& libraryName, std::ostream& progress, bool showProgressBar) {
    const SteadyClock::time_point start = SteadyClock::now();
    const std::string typed = libraryBaseName(libraryName);

    // No one types here: the key test between figures never fires.
    ScriptDisplay display{KeyScript{}};
    Console console(display);
    LoadedFigure figure;
    FaceColours faces;
    OpenLibrary open(console.files);
    FigureScreen screen{console.text, console.picture, console.keys, faces};
    // Large: kept off the stack, and made without filling the tables every search writes before
    // it reads them (a one-figure batch then touches only the pages its search needs).
    const std::unique_ptr<SolverTables> tables(new SolverTables);
    setUpScreen(console.picture);
    OpenFiles& files = console.files;
    // Every message names the file actually read or written, and the report takes the library's
    // own case, beside it ("nosol" reads NOSOL.HTM into NOSOL.HTB).
    const bool opened = open.openInItsOwnCase(typed);
    // Messages name the files as the disk does (UTF-8).
    const std::string libraryShown = shownName(diskName(open.fileNameOnDisk()));
    if (!opened) {
        if (open.error() == OpenFiles::kNotRegularFile)
            progress << "kaldo: " << libraryShown << " is not a regular file\n";  // a device or a pipe
        else
            progress << "kaldo: cannot read the library " << libraryShown << ": " << open.error() << "\n";
        return 1;
    }
    const std::string reportName = files.resolve(batchReportName(open.name()));
    const std::string reportShown = shownName(diskName(reportName));
    AtomicFile report(files.resolvedPath(reportName));
    auto earlier = [&] {
        if (!report.temporary() && report.error().empty()) return std::string();
        return report.existedBefore() ? "; the earlier " + reportShown + " is unchanged"
                                      : "; no " + reportShown + " was made";
    };
    // A report that cannot be written whole (a read-only one, or in a folder where no temporary
    // file can be made) is refused before the batch starts, never written over in its place: only
    // a device or a pipe is written as it stands.
    if (!report.error().empty()) {
        progress << "kaldo: cannot write the report " << reportShown << ": " << report.error() << earlier() << "\n";
        return 1;
    }

    ProgressBar bar(progress, showProgressBar, open.figureCount(), start);
    BatchOptions options;
    options.drawFigures = false;  // no one sees the screen
    options.watcher = &bar;
    options.reportFile = screenName(report.file().string());  // the files take the screen's names
    options.wholeFigures = !report.temporary();
    BatchResult result;
    try {
        result = runBatch(screen, console.files, open, figure, *tables, options);
    } catch (const ProgramEnd&) {
        bar.erase();
        console.files.closeAll();
        progress << "kaldo: the batch of " << libraryShown << " was interrupted" << earlier() << "\n";
        return 1;
    }
    console.files.closeAll();
    bar.erase();
    if (result.end == BatchResult::End::CreateFailed || result.end == BatchResult::End::WriteFailed) {
        progress << "kaldo: cannot write the report " << reportShown << ": " << result.reason << earlier() << "\n";
        return 1;
    }
    if (result.stopSignal != 0) {
        progress << "kaldo: stopped after " << result.figures << (result.figures == 1 ? " figure" : " figures")
                 << (report.temporary() ? earlier() : ", written to " + reportShown) << "\n";
        return exitCodeForSignal(result.stopSignal);
    }
    std::string error;
    if (!report.putInPlace(error)) {
        progress << "kaldo: cannot write the report " << reportShown << ": " << error << earlier() << "\n";
        return 1;
    }
    // One line, written at once (the error stream writes each piece on its own).
    progress << "kaldo: " + reportShown + " is ready: " + std::to_string(result.figures) +
                    (result.figures == 1 ? " figure, " : " figures, ") + std::to_string(result.unsolved) +
                    " without solution, " + seconds(secondsSince(start), 2) + "\n";
    return 0;
}

}  // namespace kaldo
