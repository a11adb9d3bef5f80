#include "shell/MainLoop.h"

#include "allsolutions/NearScreen.h"
#include "allsolutions/SolutionBrowser.h"
#include "batch/BatchSolve.h"
#include "bmp/BmpWriter.h"
#include "editor/FigureEditor.h"
#include "library/FigureIndexPage.h"
#include "library/FigureSave.h"
#include "library/FigureSelection.h"
#include "library/LibrarySelection.h"
#include "look/LookScreen.h"
#include "screen/Answers.h"
#include "screen/FigureView.h"
#include "screen/Frame.h"
#include "screen/KeyHints.h"
#include "screen/Rotation.h"
#include "screen/SolverScreen.h"
#include "shell/Program.h"
#include "solver/Solve.h"
#include "textview/TextView.h"

namespace kaldo {

void chooseLibrary(Program& program) {
    TextOutput& text = program.text;
    Keyboard& keys = program.keys;
    OpenFiles& files = program.files;
    selectLibrary(program.text, keys, files, program.library);
    drawFrame(text);
    text.setColour(10);
    text.locate(10, 1);
    text.printLine("NOW: select a NEW FIGURE number:");
    writeMarker(text, Marker::NewFigure);
}

void runProgram(Program& program) {
    Picture& picture = program.picture;
    setUpScreen(picture);
    chooseLibrary(program);
    mainLoop(program);
}

namespace {

// Below the row of the save's own line (row 10).
constexpr int kSavedBehindEndRow = 11;

void quitPrompt(Program& program) {
    TextOutput& text = program.text;
    Keyboard& keys = program.keys;
    drawFrame(text);
    text.locate(5, 1);
    const std::string answer = keys.readLine("Quit KALDO (Y/N) ?  ");
    if (isYes(answer)) {
        // The screen is cleared before the throw because nothing here runs after it. An answer
        // that isYes does not accept redraws the frame and goes back to the loop.
        text.clearScreen();
        throw ProgramEnd{0};
    }
    drawFrame(text);
}

}  // namespace

void solveKey(Program& program) {
    TextOutput& text = program.text;
    LoadedFigure& figure = program.figure;
    if (!figureToSolve(text, figure)) return;
    drawFrame(text);
    figure.singleColour = true;
    const SolveResult result = solveOnScreen(text, program.keys, figure, *program.solverTables, WriteSolution::WhenSolved);
    if (result.outcome == SolveOutcome::CheckFailed) checkFailureNumbersReport(text, result.failure, figure.grid);
    writeMarker(text, Marker::SolvedColour);
}

void solvedColourKey(Program& program) {
    program.figure.singleColour = !program.figure.singleColour;
    drawFigure(program.text, program.picture, program.figure, program.faceColours);
    writeMarker(program.text, Marker::SolvedText);
}

ShownScreen dispatchKey(Program& program, const Key& key, ShownScreen shown) {
    FigureScreen screen = program.screen();
    OpenLibrary& library = program.library;
    LoadedFigure& figure = program.figure;
    if (key.isChar(keys::kEsc)) {
        // Esc leaves the count's reason for no solution, as it leaves its browsing screen.
        if (shown == ShownScreen::WhyNone)
            drawFrame(program.text);
        else
            quitPrompt(program);
        return ShownScreen::Menu;
    }
    if (key.kind != Key::Kind::Extended) return shown;
    switch (key.code) {
        case keys::kF1: newFigure(screen, library, figure); break;
        case keys::kF2: solveKey(program); break;
        case keys::kF3: solvedColourKey(program); break;
        case keys::kF4: textView(program.text, program.keys, program.figure); break;
        case keys::kF5: {
            program.library.close();  // the editor closes every file
            clearMainScreenKeys(program.text);   // the editor has keys of its own
            program.keys.nameKeys({});
            // A figure drawn after an erase is new: the status line says so until it is saved. One
            // cube moved back by undo is the figure it was.
            const bool wasNotSaved = figure.notSaved;
            const EditOutcome edit = editFigure(program.text, program.picture, program.keys, program.files, figure,
                                                figure.singleColour, program.faceColours, program.outsideChange.get());
            if (edit.erased)
                figure.notSaved = true;
            else if (edit.outsideTakenBack)
                figure.notSaved = program.outsideChange->beforeNotSaved;
            if (figure.notSaved != wasNotSaved) rewriteStatusLine(program.text, figure, library.fileName());
            break;
        }
        case keys::kF6: batchSolve(screen, program.files, library, figure, *program.solverTables); break;
        case keys::kF7: nextFigure(screen, library, figure); break;
        case keys::kF8: saveImage(screen, program.files, library, figure); break;
        case keys::kF9: {
            bool behindEnd = false;
            const std::optional<std::string> saved =
                saveFigure(program.text, program.keys, program.files, program.library, program.figure, &behindEnd);
            drawFrame(program.text);
            // The frame leaves the work area empty: one line says where the figure went, and one
            // more how to reach it when it went behind the end line.
            if (saved) frameNote(program.text, "Figure " + program.figure.figureNumber + " saved to " + *saved + ".");
            if (behindEnd) {
                program.text.setColour(3);
                program.text.locate(kSavedBehindEndRow, 1);
                program.text.print("Saved behind the end line: Shift+F1 lists it.");
                program.text.setColour(15);  // as the frame leaves it
                program.text.locate(1, 1);
            }
            break;
        }
        case keys::kF10: chooseLibrary(program); break;
        case keys::kHome: turnHome(program.text, program.picture, program.figure, program.faceColours); break;
        case keys::kEnd: turnEnd(program.text, program.picture, program.figure, program.faceColours); break;
        case keys::kShiftF1: figureIndexPage(screen, library, figure); break;
        case keys::kShiftF2:
            if (allSolutionsKey(screen, program.files, library, figure, program.look(), program.outsideChange) ==
                CountEnd::WhyNone)
                return ShownScreen::WhyNone;
            break;
        case keys::kShiftF3:
            lookKey(program.look(), program.text, program.figure);
            return shown;  // the 3D screen leaves the work area as it was
        case keys::kShiftF4: nearFiguresKey(screen, library.name(), figure, program.outsideChange); break;
        case keys::kShiftF7: previousFigure(screen, library, figure); break;
        default: return shown;  // a key the menu ignores leaves the screen as it is
    }
    return ShownScreen::Menu;
}

void mainLoop(Program& program) {
    ShownScreen shown = ShownScreen::Menu;
    for (;;) {
        // The keys beyond the menu boxes, in the empty place under the status line.
        writeMainScreenKeys(program.text);
        // The why-none screen named its own keys with those of the menu.
        if (shown == ShownScreen::Menu) program.keys.nameKeys(mainScreenKeyNames());
        shown = dispatchKey(program, program.keys.waitKey(), shown);
    }
}

}  // namespace kaldo
