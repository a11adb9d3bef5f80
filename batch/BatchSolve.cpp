#include "batch/BatchSolve.h"

#include <filesystem>
#include <system_error>

#include "base/NumberForms.h"
#include "base/Version.h"
#include "library/FigureSelection.h"
#include "library/LibraryFormat.h"
#include "library/LibraryReader.h"
#include "library/LibrarySelection.h"
#include "library/OpenLibrary.h"
#include "model/LoadedFigure.h"
#include "platform/Keyboard.h"
#include "platform/OpenFiles.h"
#include "platform/StopSignals.h"
#include "platform/TextOutput.h"
#include "screen/Answers.h"
#include "screen/FigureScreen.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/SolverScreen.h"
#include "solver/Solve.h"

namespace kaldo {

namespace {

constexpr const char* kCreditLine = " | Solved by " KALDO_TITLE " with the seven SOMA pieces, rows show piece numbers";

// The description lines of each figure go to the report as the reader reads them.
class ReportDescriptions final : public DescriptionSink {
public:
    explicit ReportDescriptions(OpenFiles& files) : files_(files) {}
    // A failed write shows when the report is written next or closed.
    void descriptionLine(std::string_view line) override { files_.writeLine(kReportFile, line); }

private:
    OpenFiles& files_;
};

BatchResult failed(TextOutput& text, BatchResult result, BatchResult::End end, const std::string& reason) {
    result.end = end;
    result.reason = reason;
    const std::string title = (end == BatchResult::End::CreateFailed ? "Cannot create the report " : "Cannot write the report ") +
                              result.reportName + ":";
    const std::string why = reason + ".";
    if (!result.cutBack) {
        frameWithMessage(text, {title, why});
        return result;
    }
    const std::string holds = result.figures == 0 ? std::string("It holds no figure.")
                                                  : "It holds" + printedNumber(result.figures) +
                                                        (result.figures == 1 ? "whole figure." : "whole figures.");
    frameWithMessage(text, {title, why, holds});
    return result;
}

// A report that could not be written to its end keeps what it held at the end of its last whole
// figure. Only a regular file can be cut; true when it was.
bool cutBackTo(const std::filesystem::path& path, std::uintmax_t size) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t now = std::filesystem::file_size(path, ec);
    if (ec) return false;
    if (now > size) std::filesystem::resize_file(path, size, ec);
    return !ec;
}

// The key test between figures: any key waiting asks whether to stop.
bool userStops(TextOutput& text, Keyboard& keys) {
    if (keys.pollKey().empty()) return false;
    text.locate(5, 1);
    const std::string answer = keys.readLine("Quit Batch (Y/N) ?  ");
    if (isYes(answer)) return true;
    drawFrame(text);
    return false;
}

}  // namespace

BatchResult runBatch(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure,
                     SolverTables& tables, const BatchOptions& options) {
    TextOutput& text = screen.text;
    Keyboard& keys = screen.keys;
    const std::string& libraryName = library.name();
    BatchResult result;
    result.reportName = batchReportName(libraryName);
    const std::string reportFile = options.reportFile.empty() ? result.reportName : options.reportFile;

    drawFrame(text);
    if (!files.create(kReportFile, reportFile))
        return failed(text, result, BatchResult::End::CreateFailed, files.lastError());
    const std::filesystem::path written = files.path(kReportFile);
    bool ok = files.writeLine(kReportFile, " | BATCH Solutions to SOMA figures from " + library.fileName());
    ok = files.writeLine(kReportFile, kCreditLine) && ok;
    ok = files.writeLine(kReportFile, " +------") && ok;
    // Where the report ends with its last whole figure (or its head), safely on the disk.
    std::uintmax_t whole = 0;
    auto figureEnds = [&] {
        if (!options.wholeFigures || !ok) return;
        ok = files.flush(kReportFile);
        if (ok) whole = files.position(kReportFile);
    };
    figureEnds();

    // The batch reads on from where the program stands in the library, and the library stands
    // where the batch stopped reading when it ends.
    FigureBlock block;  // the block last read
    LibraryReading reading(library);
    while (ok) {
        drawFrame(text);
        keys.keepAlive();
        if (const int signal = pendingStopSignal()) {
            result.end = BatchResult::End::Stopped;
            result.stopSignal = signal;
            break;
        }
        if (userStops(text, keys)) {
            result.end = BatchResult::End::Stopped;
            break;
        }
        // The lines up to the next tag line are copied as they are, the tag line too.
        const bool blockRead = reading.next(
            block, figure, {}, [&](std::string_view passed, bool) { ok = files.writeLine(kReportFile, passed) && ok; },
            [&keys] { keys.keepAlive(); });
        if (blockRead) ok = files.writeLine(kReportFile, block.tagLine) && ok;
        if (!blockRead || !ok) break;

        ReportDescriptions descriptions(files);
        showFigureBlock(text, figure, block, &descriptions);
        figure.notSaved = false;  // a figure of the library
        if (options.drawFigures) drawFigure(text, screen.picture, figure, screen.faceColours);
        writeStatusLine(text, figure, libraryName);
        if (options.watcher) options.watcher->figureStarted(figure);

        solveOnScreen(text, keys, figure, tables, WriteSolution::Always);
        figure.singleColour = false;
        if (options.drawFigures) drawFigure(text, screen.picture, figure, screen.faceColours);

        const bool unsolved = !figure.solved;
        if (unsolved) ok = files.writeLine(kReportFile, "; No Solution !!") && ok;
        ok = writeRows(files, kReportFile, figure, true) && ok;
        ok = files.writeLine(kReportFile, "") && ok;
        figureEnds();
        if (!ok) break;
        ++result.figures;
        if (unsolved) ++result.unsolved;
        if (options.watcher) options.watcher->figureFinished(figure);
    }
    if (ok && !files.close(kReportFile)) ok = false;
    if (!ok) {
        const std::string reason = files.lastError();
        files.close(kReportFile);
        if (options.wholeFigures) result.cutBack = cutBackTo(written, whole);
        return failed(text, result, BatchResult::End::WriteFailed, reason);
    }
    text.setColour(10);
    text.locate(10, 1);
    text.printLine("Batch Solving ended: " + result.reportName + " is ready.");
    return result;
}

void batchSolve(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure,
                SolverTables& tables) {
    selectLibrary(screen.text, screen.keys, files, library);
    const BatchResult result = runBatch(screen, files, library, figure, tables);
    // Stopped by a signal: the report is closed at a figure's end, and so the run ends.
    if (result.stopSignal != 0) throw ProgramEnd{exitCodeForSignal(result.stopSignal)};
}

}  // namespace kaldo
