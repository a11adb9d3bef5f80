#include "modes/CountMode.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <charconv>
#include <csignal>
#include <chrono>
#include <functional>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string_view>
#include <thread>

#include "base/Cp437.h"
#include "base/SafeFileName.h"
#include "base/ShownName.h"
#include "base/TerminalProgress.h"
#include "library/LibraryName.h"
#include "modes/CountRunner.h"
#include "library/LibraryFigures.h"
#include "modes/SolutionsLibrary.h"
#include "platform/FileIdentity.h"
#include "platform/StopSignals.h"
#include "solver/AllSolutions.h"

namespace kaldo {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A description as one cell of the table: UTF-8, a tab or control character made a space, the
// spaces around it dropped.
std::string tableText(std::string_view description) {
    std::string bytes(description);
    for (char& ch : bytes) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 32 || u == 127) ch = ' ';
    }
    std::string text = toUtf8(bytes);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The figures of the library, each with its first description line, for the runner.
class LibraryFeed final : public CountFeed {
public:
    explicit LibraryFeed(LibraryFigures& library) : library_(library), figure_(std::make_unique<Grid>()) {}

    bool next(CountRow& row) override {
        if (!library_.next(row.number, *figure_, &details_)) return false;
        row.keep(*figure_);
        if (details_.tooLarge) row.check = CountCheck::TooLarge;
        row.description = tableText(details_.description);
        return true;
    }

private:
    LibraryFigures& library_;
    std::unique_ptr<Grid> figure_;
    FigureDetails details_;
};

// The table's rows as they come back, and the progress bar.
class TableSink final : public CountSink {
public:
    TableSink(std::ostream& table, TerminalProgress& bar, int total) : table_(table), bar_(bar), total_(total) {}

    bool take(const CountRow& row) override {
        row_.clear();
        row_ += toUtf8(row.number);
        for (const std::uint64_t value : {static_cast<std::uint64_t>(row.cubes), row.count.solutions, row.count.distinct})
            addNumber(value);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "\t%.6f", row.seconds);
        row_ += seconds;
        for (const std::uint64_t value : {static_cast<std::uint64_t>(row.count.rotationClasses),
                                          static_cast<std::uint64_t>(row.count.symmetries),
                                          static_cast<std::uint64_t>(row.count.rotations)})
            addNumber(value);
        ((((row_ += '\t') += countCheckWord(row.check)) += '\t') += describeNoSolution(row.count.why)) += '\t';
        (row_ += row.description) += '\n';
        // The rows go out in whole rows only, as many as fit the output's buffer at a time: a
        // signal that ends the program at once leaves no row cut in the middle.
        if (pending_.size() + row_.size() > kWholeRows) send();
        pending_ += row_;
        bar_.draw(++done_, total_, "counted", toUtf8(row.number), false);
        return static_cast<bool>(table_);
    }

    // The rows not sent yet.
    void send() {
        if (pending_.empty()) return;
        table_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        table_.flush();
        pending_.clear();
    }

private:
    // Under the standard output's buffer (4,096 bytes), so that each write the system sees holds
    // whole rows.
    static constexpr std::size_t kWholeRows = 4000;

    void addNumber(std::uint64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        row_ += '\t';
        row_.append(digits, end);
    }

    std::ostream& table_;
    TerminalProgress& bar_;
    int total_;
    int done_ = 0;
    std::string row_, pending_;
};

}  // namespace

bool parseJobCount(const std::string& text, int& jobs) {
    if (text.empty() || text.size() > 4) return false;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > 4096) return false;
    jobs = value;
    return true;
}

int usableCores() {
#ifdef __linux__
    // The cores this process may run on (taskset and containers narrow them).
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

int defaultJobCount() {
    const int cores = usableCores();
    return cores > 4 ? cores - 1 : cores;
}

int runCountMode(const std::string& libraryName, int jobs, std::ostream& table, std::ostream& progress,
                 bool showProgressBar, const std::function<int()>& stopSignal) {
    const SteadyClock::time_point start = SteadyClock::now();
    LibraryFigures library;
    if (!library.open(libraryName)) {
        progress << "kaldo: " << library.error() << "\n";
        return 2;
    }
    // Figures done of the total, elapsed time, the figure last finished.
    TerminalProgress bar(progress, showProgressBar, start);
    const int total = library.figureCount();
    bar.draw(0, total, "counted", "", true);

    table << kCountTableHead;
    LibraryFeed feed(library);
    TableSink sink(table, bar, total);
    CountRunOptions options;
    // More threads than cores never count faster.
    options.jobs = std::min(jobs, usableCores());
    options.stopSignal = stopSignal;
    CountRunReport report;
    if (table) report = runCounts(feed, sink, options);
    sink.send();
    table.flush();
    bar.erase();
    if (report.threadRefused)
        progress << "kaldo: a thread could not start (" << report.refusal << "): counted on "
                 << (report.threads == 0 ? std::string("the main thread")
                                         : std::to_string(report.threads) + (report.threads == 1 ? " thread" : " threads"))
                 << "\n";
    if (!table || report.sinkFailed) {
        // A reader that went away (`| head`) ends the run as it always has, without a word.
        if (stopSignal && stopSignal() == SIGPIPE) return exitCodeForSignal(SIGPIPE);
        progress << "kaldo: cannot write the table of " << shownName(diskName(libraryFileName(library.name()))) << "\n";
        return 1;
    }
    if (report.stopSignal != 0) {
        progress << "kaldo: stopped after " << report.rows << (report.rows == 1 ? " row" : " rows")
                 << " of the table of " << shownName(diskName(libraryFileName(library.name()))) << "\n";
        return exitCodeForSignal(report.stopSignal);
    }
    return 0;
}

std::string solutionsLibraryName(const std::string& libraryName, const std::string& figureNumber) {
    // The library's name (its folder included) is a file that exists; the figure number comes from
    // the file's content and must not lead anywhere else.
    return libraryBaseName(libraryName) + "-" + safeFileName(figureNumber);
}

std::string solutionsFileName(const std::string& libraryName, const std::string& figureNumber) {
    return libraryFileName(solutionsLibraryName(libraryName, figureNumber));
}

int runSolutionsMode(const std::string& libraryName, const std::string& typedNumber, std::ostream& messages) {
    // Figure numbers are typed case-blind, as at the new-figure prompt.
    std::string figureNumber;
    LibraryFigures library;
    Grid figure;
    if (!findGivenFigure(library, libraryName, typedNumber, figureNumber, figure, messages)) return 2;
    if (const std::optional<CheckFailure> failure = checkFigureForCount(figure)) {
        messages << "kaldo: " << figureOfLibrary(figureNumber, library)
                 << " cannot be solved: " << checkFailureMessage(*failure) << "\n";
        return 1;
    }
    SolutionsLibrary solutions(figure);
    AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
    const SolutionCount count = countAllSolutions(figure, *workspace, &solutions);
    if (count.solutions == 0) {
        messages << "kaldo: " << figureOfLibrary(figureNumber, library) << " has no solution; nothing was written\n";
        return 1;
    }
    // Beside the library, in the library's own case, as --batch puts its report.
    const std::string fileName = solutionsFileName(library.name(), figureNumber);
    std::string reason;
    // Never over the library being read (a link or a hard link of that name).
    if (sameFile(diskName(fileName), library.file())) reason = "it is the library being read";
    if (!reason.empty() || !solutions.write(fileName, library.name(), figureNumber, count, reason)) {
        messages << "kaldo: cannot write " << shownName(toUtf8(fileName)) << ": " << reason << "\n";
        return 1;
    }
    messages << "kaldo: " << shownName(toUtf8(fileName)) << " is ready: " << count.distinct << " distinct solution"
             << (count.distinct == 1 ? "" : "s") << " of " << count.solutions << "\n";
    return 0;
}

}  // namespace kaldo
