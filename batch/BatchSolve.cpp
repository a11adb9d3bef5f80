#include "batch/BatchSolve.h"

#include "library/FigureSelection.h"
#include "library/LibraryFormat.h"
#include "library/LibrarySelection.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/Program.h"
#include "screen/SolverScreen.h"
#include "solver/SolveDriver.h"

namespace kaldo {

namespace {

constexpr const char* kCreditLine = " | Solved by KALDO V1.00 with the seven SOMA pieces, rows show piece numbers";

bool contains(const std::string& line, const char* marker) { return line.find(marker) != std::string::npos; }

// The description lines of each figure go to the report as the reader reads them.
class ReportDescriptions final : public DescriptionSink {
public:
    explicit ReportDescriptions(NumberedFiles& files) : files_(files) {}
    // A failed write shows when the report is written next or closed.
    void descriptionLine(std::string_view line) override { files_.writeLine(kReportFile, line); }

private:
    NumberedFiles& files_;
};

BatchResult failed(Program& program, BatchResult result, BatchResult::End end, const std::string& reason) {
    Console& console = program.console;
    result.end = end;
    result.reason = reason;
    frameWithMessage(console, {(end == BatchResult::End::CreateFailed ? "Cannot create the report " : "Cannot write the report ") +
                                   result.reportName + ":",
                               reason + "."});
    return result;
}

// The key test between figures: any key waiting asks whether to stop.
bool userStops(Console& console) {
    if (console.pollKey().empty()) return false;
    console.locate(5, 1);
    const std::string answer = console.readLine("Quit Batch (Y/N) ?  ");
    if (isYes(answer)) return true;
    drawFrame(console);
    return false;
}

}  // namespace

BatchResult runBatch(Program& program, const BatchOptions& options) {
    Console& console = program.console;
    SharedState& s = program.state;
    NumberedFiles& files = console.files();
    BatchResult result;
    result.reportName = s.libraryName + ".HTB";

    drawFrame(console);
    if (!files.create(kReportFile, result.reportName))
        return failed(program, result, BatchResult::End::CreateFailed, files.lastError());
    bool ok = files.writeLine(kReportFile, " | BATCH Solutions to SOMA figures from " + s.libraryName + ".HTM");
    ok = files.writeLine(kReportFile, kCreditLine) && ok;
    ok = files.writeLine(kReportFile, " +------") && ok;

    std::string line;
    while (ok) {
        drawFrame(console);
        console.keepAlive();
        if (userStops(console)) {
            result.end = BatchResult::End::Stopped;
            break;
        }
        // The lines up to the next tag line are copied as they are.
        bool tag = false;
        while (!tag && !files.atEnd(kLibraryFile)) {
            files.readLine(kLibraryFile, line);
            ok = files.writeLine(kReportFile, line) && ok;
            if (contains(line, "/SOMAEND")) break;
            tag = contains(line, "/SOMA");
        }
        if (!tag || !ok) break;

        ReportDescriptions descriptions(files);
        loadFigureBlock(program, line, &descriptions);
        if (options.drawFigures) drawFigure(program);
        writeStatusLine(program);
        if (options.watcher) options.watcher->figureStarted(program);

        // The write-back runs whatever the solve found: an unsolved figure's rows show what it left.
        solveOnScreen(program);
        writeBack(program.state, *program.solver);
        s.singleColour = false;
        if (options.drawFigures) drawFigure(program);

        if (!s.solved) {
            ok = files.writeLine(kReportFile, "; No Solution !!") && ok;
            ++result.unsolved;
        }
        ok = writeRows(program, kReportFile, true) && ok;
        ok = files.writeLine(kReportFile, "") && ok;
        ++result.figures;
        if (options.watcher) options.watcher->figureFinished(program);
    }
    if (!ok) {
        const std::string reason = files.lastError();
        files.close(kReportFile);
        return failed(program, result, BatchResult::End::WriteFailed, reason);
    }
    if (!files.close(kReportFile)) return failed(program, result, BatchResult::End::WriteFailed, files.lastError());
    console.color(10);
    console.locate(10, 1);
    console.printLine("Batch Solving ended: " + result.reportName + " is ready.");
    return result;
}

void batchSolve(Program& program) {
    selectLibrary(program);
    runBatch(program);
}

}  // namespace kaldo
