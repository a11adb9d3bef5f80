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

// One row of the table, as the sink writes it.
void writeRow(std::string& out, const CountRow& row) {
    const auto addNumber = [&out](std::uint64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out += '\t';
        out.append(digits, end);
    };
    out += toUtf8(row.number);
    for (const std::uint64_t value : {static_cast<std::uint64_t>(row.cubes), row.count.solutions, row.count.distinct})
        addNumber(value);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "\t%.6f", row.seconds);
    out += seconds;
    for (const std::uint64_t value : {static_cast<std::uint64_t>(row.count.rotationClasses),
                                      static_cast<std::uint64_t>(row.count.symmetries),
                                      static_cast<std::uint64_t>(row.count.rotations)})
        addNumber(value);
    ((((out += '\t') += countCheckWord(row.check)) += '\t') += describeNoSolution(row.count.why)) += '\t';
    (out += row.description) += '\n';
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
        writeRow(row_, row);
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

    std::ostream& table_;
    TerminalProgress& bar_;
    int total_;
    int done_ = 0;
    std::string row_, pending_;
};

// Reads a whole number of one to three digits at `at`, moving past it.
bool readCoordinate(std::string_view text, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) value = value * 10 + (text[at++] - '0');
    return at > start && (at >= text.size() || text[at] < '0' || text[at] > '9');
}

}  // namespace

std::optional<PlacedPiece> parsePlacement(const std::string& text) {
    if (text.size() < 2 || text[0] < '1' || text[0] > '7' || text[1] != ':') return std::nullopt;
    PlacedPiece placed;
    placed.piece = text[0] - '0';
    std::size_t at = 2;
    while (true) {
        if (placed.cubes == 4) return std::nullopt;
        int value[3];
        for (int a = 0; a < 3; ++a) {
            if (a > 0 && (at >= text.size() || text[at++] != ',')) return std::nullopt;
            if (!readCoordinate(text, at, value[a])) return std::nullopt;
        }
        placed.cell[placed.cubes++] = {value[0], value[1], value[2]};
        if (at == text.size()) break;
        if (text[at++] != '/') return std::nullopt;
    }
    if (placed.cubes < 3) return std::nullopt;
    return placed;
}

int runPlacedCountMode(const std::string& libraryName, const std::string& typedNumber,
                       const std::vector<PlacedPiece>& placements, std::ostream& table, std::ostream& messages) {
    std::string figureNumber;
    LibraryFigures library;
    auto figure = std::make_unique<Grid>();
    if (!findGivenFigure(library, libraryName, typedNumber, figureNumber, *figure, messages)) return 2;
    PlacedPieces placed;
    for (std::size_t i = 0; i < placements.size() && i < static_cast<std::size_t>(kPieceCount); ++i)
        placed.placed[placed.count++] = placements[i];
    int which = -1;
    PlacementFault fault = checkPlacements(*figure, placed, which);
    int piece = fault == PlacementFault::None ? 0 : placed.placed[which].piece;
    if (fault == PlacementFault::None && placements.size() > static_cast<std::size_t>(kPieceCount)) {
        // Seven sound placements hold every piece: the eighth places one a second time.
        fault = PlacementFault::PlacedTwice;
        piece = placements[static_cast<std::size_t>(kPieceCount)].piece;
    }
    if (fault != PlacementFault::None) {
        messages << "kaldo: --place " << piece << " in " << figureOfLibrary(figureNumber, library) << ": piece " << piece
                 << " " << placementFaultText(fault) << "\n";
        return 1;
    }
    // The row's description and check, as the whole table gives them: the block's first
    // description line, read again from the start.
    CountRow row;
    row.number = figureNumber;
    row.keep(*figure);
    {
        LibraryFigures again;
        auto scratch = std::make_unique<Grid>();
        FigureDetails details;
        std::string number;
        if (again.open(libraryName))
            while (again.next(number, *scratch, &details))
                if (number == figureNumber) {
                    row.description = tableText(details.description);
                    if (details.tooLarge) row.check = CountCheck::TooLarge;
                    break;
                }
    }
    if (row.check == CountCheck::Ok) {
        AllSolutionsWorkspacePtr workspace = makeAllSolutionsWorkspace();
        const SteadyClock::time_point start = SteadyClock::now();
        row.count = countAllSolutions(*figure, *workspace, nullptr, &placed);
        row.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    }
    std::string text = kCountTableHead;
    writeRow(text, row);
    table << text;
    table.flush();
    if (!table) {
        messages << "kaldo: cannot write the table of " << shownName(diskName(libraryFileName(library.name()))) << "\n";
        return 1;
    }
    return 0;
}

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
