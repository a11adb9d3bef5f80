#pragma once
// The operations on a whole test program, as the main loop's keys run them: each hands the
// operation the parts of the program it uses, so a test can say "F7 on this program":
// onProgram::nextFigure(program). They live in a namespace of their own and call the product's
// operations by their full names, so that no test mistakes one for the other.
#include <memory>

#include "allsolutions/NearScreen.h"
#include "allsolutions/SolutionBrowser.h"
#include "batch/BatchSolve.h"
#include "bmp/BmpWriter.h"
#include "library/FigureIndexPage.h"
#include "library/FigureSelection.h"
#include "look/LookScreen.h"
#include "screen/FigureView.h"
#include "screen/Rotation.h"
#include "screen/SolverScreen.h"
#include "shell/Program.h"

namespace kaldo::onProgram {

inline void drawFigure(Program& p) { kaldo::drawFigure(p.text, p.picture, p.figure, p.faceColours); }
inline void turnHome(Program& p) { kaldo::turnHome(p.text, p.picture, p.figure, p.faceColours); }
inline void turnEnd(Program& p) { kaldo::turnEnd(p.text, p.picture, p.figure, p.faceColours); }
inline void normaliseAndDraw(Program& p) { kaldo::normaliseAndDraw(p.text, p.picture, p.figure, p.faceColours); }
inline SolveResult solveOnScreen(Program& p, WriteSolution write, const SolveOptions& options = {}) {
    return kaldo::solveOnScreen(p.text, p.keys, p.figure, *p.solverTables, write, options);
}

inline void newFigure(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::newFigure(screen, p.library, p.figure);
}
inline void nextFigure(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::nextFigure(screen, p.library, p.figure);
}
inline LibraryStanding findFigure(Program& p, std::string_view tag, DescriptionSink* descriptions = nullptr) {
    return kaldo::findFigure(p.text, p.keys, p.library, p.figure, tag, descriptions);
}
inline void showLoadedFigure(Program& p, Marker marker) {
    FigureScreen screen = p.screen();
    kaldo::showLoadedFigure(screen, p.library.name(), p.figure, marker);
}
inline void figureIndexPage(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::figureIndexPage(screen, p.library, p.figure);
}
inline void previousFigure(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::previousFigure(screen, p.library, p.figure);
}
inline void saveImage(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::saveImage(screen, p.files, p.library, p.figure);
}
inline void batchSolve(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::batchSolve(screen, p.files, p.library, p.figure, *p.solverTables);
}
inline BatchResult runBatch(Program& p, const BatchOptions& options = {}) {
    FigureScreen screen = p.screen();
    return kaldo::runBatch(screen, p.files, p.library, p.figure, *p.solverTables, options);
}
inline void allSolutionsKey(Program& p) {
    FigureScreen screen = p.screen();
    kaldo::allSolutionsKey(screen, p.files, p.library, p.figure, p.look(), p.outsideChange);
}
inline bool nearFiguresKey(Program& p) {
    FigureScreen screen = p.screen();
    return kaldo::nearFiguresKey(screen, p.library.name(), p.figure, p.outsideChange);
}
inline void enlargeView(Program& p) { kaldo::enlargeView(p.text, p.picture); }
inline void lookKey(Program& p) { kaldo::lookKey(p.look(), p.text, p.figure); }
inline void lookScreen(Program& p, const Grid& grid, bool solved, const std::string& title) {
    kaldo::lookScreen(p.look(), grid, solved, title);
}

}  // namespace kaldo::onProgram
