#include "batch/HeadlessBatch.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "batch/BatchSolve.h"
#include "batch/ReportFile.h"
#include "library/LibraryName.h"
#include "platform/Cp437.h"
#include "platform/ScriptDisplay.h"
#include "platform/StopSignals.h"
#include "screen/Program.h"

namespace kaldo {

namespace {

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

std::string seconds(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f s", decimals, value);
    return text;
}

// Figures done of the total, figures without solution, elapsed time, the figure being solved.
class ProgressBar final : public BatchWatcher {
public:
    ProgressBar(std::ostream& out, bool live, int total, SteadyClock::time_point start)
        : out_(out), live_(live), total_(total), start_(start) {
        draw(true);
    }

    void figureStarted(const Program& program) override {
        current_ = toUtf8(program.state.figureNumber);  // control characters as their glyphs
        draw(false);
    }
    void figureFinished(const Program& program) override {
        ++done_;
        if (!program.state.solved) ++unsolved_;
        draw(false);
    }
    // Takes the bar off the terminal before the summary.
    void erase() {
        if (live_ && shown_) out_ << "\r\x1b[K" << std::flush;
    }

private:
    void draw(bool force) {
        if (!live_) return;
        const double elapsed = secondsSince(start_);
        if (!force && elapsed - lastDrawn_ < 0.1) return;
        lastDrawn_ = elapsed;
        shown_ = true;
        const int total = std::max(total_, done_);
        constexpr int kWidth = 20;
        const int filled = total > 0 ? done_ * kWidth / total : 0;
        out_ << '\r' << done_ << '/' << total << " [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << unsolved_
             << " without solution, " << seconds(elapsed, 1);
        if (!current_.empty()) out_ << "  SOMA" << current_;
        out_ << "\x1b[K" << std::flush;
    }

    std::ostream& out_;
    bool live_;
    int total_;
    SteadyClock::time_point start_;
    int done_ = 0;
    int unsolved_ = 0;
    std::string current_;
    double lastDrawn_ = -1;
    bool shown_ = false;
};

}  // namespace

int runHeadlessBatch(const std::string& libraryName, std::ostream& progress) {
    return runHeadlessBatch(libraryName, progress, &progress == &std::cerr && isatty(STDERR_FILENO) == 1);
}

int runHeadlessBatch(const std::string& libraryName, std::ostream& progress, bool showProgressBar) {
    const SteadyClock::time_point start = SteadyClock::now();
    const std::string name = libraryBaseName(libraryName);

    // No one types here: the key test between figures never fires.
    ScriptDisplay display{KeyScript{}};
    Console console(display);
    Program program(console);
    console.setGraphicsMode();
    console.setWindow(-519, -299, 120, 180);
    program.state.libraryName = name;
    NumberedFiles& files = console.files();
    // Every message names the file actually read or written.
    const std::string libraryFile = files.resolve(name + ".HTM");
    if (!files.openForReading(kLibraryFile, libraryFile)) {
        if (files.lastError() == NumberedFiles::kNotRegularFile)
            progress << "kaldo: " << libraryFile << " is not a regular file\n";  // a device or a pipe
        else
            progress << "kaldo: cannot read the library " << libraryFile << ": " << files.lastError() << "\n";
        return 1;
    }
    const std::string reportName = files.resolve(name + ".HTB");
    ReportFile report(files.folder() / reportName);
    auto earlier = [&] {
        if (!report.temporary()) return std::string();
        return report.existedBefore() ? "; the earlier " + reportName + " is unchanged"
                                      : "; no " + reportName + " was made";
    };

    ProgressBar bar(progress, showProgressBar, countLibraryFigures(console.files().path(kLibraryFile)), start);
    BatchOptions options;
    options.drawFigures = false;  // no one sees the screen
    options.watcher = &bar;
    options.reportFile = report.file().string();
    options.wholeFigures = !report.temporary();
    BatchResult result;
    try {
        result = runBatch(program, options);
    } catch (const ProgramEnd&) {
        bar.erase();
        console.files().closeAll();
        progress << "kaldo: the batch of " << libraryFile << " was interrupted" << earlier() << "\n";
        return 1;
    }
    console.files().closeAll();
    bar.erase();
    if (result.end == BatchResult::End::CreateFailed || result.end == BatchResult::End::WriteFailed) {
        progress << "kaldo: cannot write the report " << reportName << ": " << result.reason << earlier() << "\n";
        return 1;
    }
    if (result.stopSignal != 0) {
        progress << "kaldo: stopped after " << result.figures << (result.figures == 1 ? " figure" : " figures")
                 << (report.temporary() ? earlier() : ", written to " + reportName) << "\n";
        return exitCodeForSignal(result.stopSignal);
    }
    std::string error;
    if (!report.putInPlace(error)) {
        progress << "kaldo: cannot write the report " << reportName << ": " << error << earlier() << "\n";
        return 1;
    }
    progress << "kaldo: " << reportName << " is ready: " << result.figures
             << (result.figures == 1 ? " figure, " : " figures, ") << result.unsolved << " without solution, "
             << seconds(secondsSince(start), 2) << "\n";
    return 0;
}

}  // namespace kaldo
