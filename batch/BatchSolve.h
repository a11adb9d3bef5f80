#pragma once
// Batch solving: every figure of a library solved into the report library name + ".HTB".
#include <string>
#include <string_view>

namespace kaldo {
class OpenFiles;
class OpenLibrary;
struct FigureScreen;
struct LoadedFigure;
struct SolverTables;

// The report of the library NAME: NAME.HTB.
inline std::string batchReportName(std::string_view libraryName) {
    std::string report(libraryName);
    report += ".HTB";
    return report;
}

// F6: asks for a library and solves every figure of it into library name + ".HTB", in `tables`;
// the report is written through `files`.
void batchSolve(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure,
                SolverTables& tables);

// Told about each figure as the batch goes (the headless batch draws its progress bar from it).
class BatchWatcher {
public:
    virtual void figureStarted(const LoadedFigure& figure) = 0;   // loaded, about to be solved
    virtual void figureFinished(const LoadedFigure& figure) = 0;  // solved and written to the report

protected:
    ~BatchWatcher() = default;
};

struct BatchOptions {
    bool drawFigures = true;  // draw each figure before and after its solve
    BatchWatcher* watcher = nullptr;
    // The file the report is written to; empty: library name + ".HTB". (The command line writes
    // a temporary file and renames it when the report is complete.)
    std::string reportFile;
    // Each figure reaches the disk before the next one is solved, so that a report that cannot
    // be written to its end is cut back to its last whole figure.
    bool wholeFigures = true;
};

struct BatchResult {
    enum class End { Finished, Stopped, CreateFailed, WriteFailed };
    End end = End::Finished;
    int figures = 0;   // figures written to the report
    int unsolved = 0;  // of them, without a solution
    int stopSignal = 0;  // Stopped by SIGINT or SIGTERM (0: by the user, or not stopped)
    std::string reportName;
    std::string reason;  // why the report could not be created or written
    bool cutBack = false;  // WriteFailed: the report was cut back to its last whole figure
    bool complete() const { return end == End::Finished; }
};

// The batch after the library selection: creates the report, reads the open library to
// its end or its "/SOMAEND" line and writes each figure solved; ends with the end message, or
// with the reason in colour 12 when the report cannot be created or written (a report that
// cannot be written to its end is cut back to its last whole figure). SIGINT and SIGTERM stop it
// between figures, as "Y" at its prompt does.
BatchResult runBatch(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure,
                     SolverTables& tables, const BatchOptions& options = {});

}  // namespace kaldo
