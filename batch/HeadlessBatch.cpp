#include "batch/HeadlessBatch.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <ostream>

#include "batch/BatchSolve.h"
#include "platform/Cp437.h"
#include "platform/ScriptDisplay.h"
#include "shell/Program.h"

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

// The figures the batch will meet: the tag lines before the "/SOMAEND" line, counted in a quick
// pass over the file (lines end at CR, LF or CR LF as the reader takes them).
int countFigures(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    int count = 0;
    std::string chunk;
    while (std::getline(in, chunk)) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = chunk.find('\r', start);
            const std::string_view line = std::string_view(chunk).substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (line.find("/SOMAEND") != std::string_view::npos) return count;
            if (line.find("/SOMA") != std::string_view::npos) ++count;
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return count;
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
        if (program.state.solved == 0) ++unsolved_;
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

bool endsWithHtm(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 32) == 'h' && (tail[2] | 32) == 't' && (tail[3] | 32) == 'm';
}

}  // namespace

int runHeadlessBatch(const std::string& libraryName, std::ostream& progress) {
    return runHeadlessBatch(libraryName, progress, &progress == &std::cerr && isatty(STDERR_FILENO) == 1);
}

int runHeadlessBatch(const std::string& libraryName, std::ostream& progress, bool showProgressBar) {
    const SteadyClock::time_point start = SteadyClock::now();
    const std::string name = endsWithHtm(libraryName) ? libraryName.substr(0, libraryName.size() - 4) : libraryName;

    // No one types here: the key test between figures never fires.
    ScriptDisplay display{KeyScript{}};
    Console console(display);
    Program program(console);
    console.setGraphicsMode();
    console.setWindow(-519, -299, 120, 180);
    program.state.libraryName = name;
    if (!console.files().openForReading(kLibraryFile, name + ".HTM")) {
        progress << "kaldo: cannot read the library " << name << ".HTM: " << console.files().lastError() << "\n";
        return 1;
    }

    ProgressBar bar(progress, showProgressBar, countFigures(console.files().path(kLibraryFile)), start);
    BatchOptions options;
    options.drawFigures = false;  // no one sees the screen
    options.watcher = &bar;
    BatchResult result;
    try {
        result = runBatch(program, options);
    } catch (const ProgramEnd&) {
        bar.erase();
        console.files().closeAll();
        progress << "kaldo: the batch of " << name << ".HTM was interrupted\n";
        return 1;
    }
    console.files().closeAll();
    bar.erase();
    if (!result.complete()) {
        progress << "kaldo: cannot write the report " << result.reportName << ": " << result.reason << "\n";
        return 1;
    }
    progress << "kaldo: " << result.reportName << " is ready: " << result.figures
             << (result.figures == 1 ? " figure, " : " figures, ") << result.unsolved << " without solution, "
             << seconds(secondsSince(start), 2) << "\n";
    return 0;
}

}  // namespace kaldo
