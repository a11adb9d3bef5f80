#include "batch/HeadlessBatch.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "batch/BatchSolve.h"
#include "platform/Cp437.h"
#include "platform/ScriptDisplay.h"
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

// The figures the batch will meet: the lines that hold "/SOMA" before the one that holds
// "/SOMAEND", counted in a quick pass over the file (a line ends at CR or LF, as the reader takes
// them). The last eight bytes of the line are kept in one word, so any line length costs nothing.
int countFigures(const std::filesystem::path& path) {
    constexpr auto pack = [](std::string_view text) {
        std::uint64_t word = 0;
        for (char ch : text) word = word << 8 | static_cast<unsigned char>(ch);
        return word;
    };
    constexpr std::uint64_t kTag = pack("/SOMA"), kTagMask = (std::uint64_t{1} << 40) - 1;
    constexpr std::uint64_t kEnd = pack("/SOMAEND");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    int count = 0;
    bool tag = false;
    std::uint64_t last = 0;
    std::array<char, 1 << 16> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            const char ch = chunk[i];
            if (ch == '\r' || ch == '\n') {
                count += tag;
                tag = false;
                last = 0;
                continue;
            }
            last = last << 8 | static_cast<unsigned char>(ch);
            if (last == kEnd) {
                std::fclose(file);
                return count;
            }
            tag = tag || (last & kTagMask) == kTag;
        }
    }
    std::fclose(file);
    return count + tag;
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
    NumberedFiles& files = console.files();
    if (!files.openForReading(kLibraryFile, name + ".HTM")) {
        progress << "kaldo: cannot read the library " << name << ".HTM: " << files.lastError() << "\n";
        return 1;
    }
    // A device or a pipe might never end; a library is a file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(files.path(kLibraryFile), ec)) {
        files.closeAll();
        progress << "kaldo: cannot read the library " << name << ".HTM: not a regular file\n";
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
