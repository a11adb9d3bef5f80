#include "shell/MainLoop.h"

#include "batch/BatchSolve.h"
#include "editor/FigureEditor.h"
#include "export/BmpWriter.h"
#include "library/FigureIndexPage.h"
#include "library/FigureSave.h"
#include "library/FigureSelection.h"
#include "library/LibrarySelection.h"
#include "look/LookScreen.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/Program.h"
#include "screen/SolverScreen.h"
#include "solutions/NearScreen.h"
#include "solutions/SolutionBrowser.h"
#include "solver/Solve.h"
#include "textview/TextView.h"
#include "screen/Rotation.h"

namespace kaldo {

void chooseLibrary(Program& program) {
    Console& console = program.console;
    selectLibrary(program.console, program.figure.libraryName);
    drawFrame(console);
    console.setColour(10);
    console.locate(10, 1);
    console.printLine("NOW: select a NEW FIGURE number:");
    writeMarker(console, Marker::NewFigure);
}

void runProgram(Program& program) {
    Console& console = program.console;
    setUpScreen(console);
    chooseLibrary(program);
    mainLoop(program);
}

namespace {

// Below the row of the save's own line (row 10).
constexpr int kSavedBehindEndRow = 11;

void quitPrompt(Program& program) {
    Console& console = program.console;
    drawFrame(console);
    console.locate(5, 1);
    const std::string answer = console.readLine("Quit KALDO (Y/N) ?  ");
    if (isYes(answer)) {
        console.clearScreen();
        throw ProgramEnd{0};
    }
    drawFrame(console);
}

}  // namespace

void solveKey(Program& program) {
    Console& console = program.console;
    LoadedFigure& s = program.figure;
    if (s.levelCount == 0 || s.rowCount == 0 || s.columnCount == 0) {
        frameWithMessage(console, {"Load a 'New figure' before solving."});
        return;
    }
    drawFrame(console);
    s.singleColour = true;
    solveOnScreen(program, WriteSolution::WhenSolved);
    writeMarker(console, Marker::SolvedColour);
}

void solvedColourKey(Program& program) {
    program.figure.singleColour = !program.figure.singleColour;
    drawFigure(program);
    writeMarker(program.console, Marker::SolvedText);
}

void dispatchKey(Program& program, const Key& key) {
    if (key.isChar(keys::kEsc)) {
        quitPrompt(program);
        return;
    }
    if (key.kind != Key::Kind::Extended) return;
    switch (key.code) {
        case keys::kF1: newFigure(program); break;
        case keys::kF2: solveKey(program); break;
        case keys::kF3: solvedColourKey(program); break;
        case keys::kF4: textView(program.console, program.figure); break;
        case keys::kF5:
            editFigure(program.console, program.figure, program.figure.singleColour, program.faceColours,
                       program.outsideChange.get());
            break;
        case keys::kF6: batchSolve(program); break;
        case keys::kF7: nextFigure(program); break;
        case keys::kF8: saveImage(program); break;
        case keys::kF9: {
            bool behindEnd = false;
            const std::optional<std::string> saved =
                saveFigure(program.console, program.figure.libraryName, program.figure, &behindEnd);
            drawFrame(program.console);
            // The frame leaves the work area empty: one line says where the figure went, and one
            // more how to reach it when it went behind the end line.
            if (saved) frameNote(program.console, "Figure " + program.figure.figureNumber + " saved to " + *saved + ".");
            if (behindEnd) {
                program.console.setColour(3);
                program.console.locate(kSavedBehindEndRow, 1);
                program.console.print("Saved behind the end line: Shift+F1 lists it.");
                program.console.setColour(15);  // as the frame leaves it
                program.console.locate(1, 1);
            }
            break;
        }
        case keys::kF10: chooseLibrary(program); break;
        case keys::kHome: turnHome(program); break;
        case keys::kEnd: turnEnd(program); break;
        case keys::kShiftF1: figureIndexPage(program); break;
        case keys::kShiftF2: allSolutionsKey(program); break;
        case keys::kShiftF3: lookKey(program); break;
        case keys::kShiftF4: nearFiguresKey(program); break;
        case keys::kShiftF7: previousFigure(program); break;
        default: break;
    }
}

void mainLoop(Program& program) {
    for (;;) dispatchKey(program, program.console.waitKey());
}

}  // namespace kaldo
