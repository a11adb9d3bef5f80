#pragma once
// The operations on a whole test program, as the main loop's keys run them: each hands the
// operation the parts of the program it uses, so a test can say "F7 on this program".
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

namespace kaldo {

inline void drawFigure(Program& p) { drawFigure(p.text, p.picture, p.figure, p.faceColours); }
inline void turnHome(Program& p) { turnHome(p.text, p.picture, p.figure, p.faceColours); }
inline void turnEnd(Program& p) { turnEnd(p.text, p.picture, p.figure, p.faceColours); }
inline void normaliseAndDraw(Program& p) { normaliseAndDraw(p.text, p.picture, p.figure, p.faceColours); }
inline SolveResult solveOnScreen(Program& p, WriteSolution write, const SolveOptions& options = {}) {
    return solveOnScreen(p.text, p.keys, p.figure, *p.solverTables, write, options);
}

inline void newFigure(Program& p) {
    LibraryParts library = p.library();
    newFigure(library);
}
inline void nextFigure(Program& p) {
    LibraryParts library = p.library();
    nextFigure(library);
}
inline FigureLookup findFigure(Program& p, std::string_view tag, DescriptionSink* descriptions = nullptr) {
    LibraryParts library = p.library();
    return findFigure(library, tag, descriptions);
}
inline void showLoadedFigure(Program& p, Marker marker) {
    LibraryParts library = p.library();
    showLoadedFigure(library, marker);
}
inline void figureIndexPage(Program& p) {
    LibraryParts library = p.library();
    figureIndexPage(library);
}
inline void previousFigure(Program& p) {
    LibraryParts library = p.library();
    previousFigure(library);
}
inline void saveImage(Program& p) {
    LibraryParts library = p.library();
    saveImage(library);
}
inline void batchSolve(Program& p) {
    LibraryParts library = p.library();
    batchSolve(library, *p.solverTables);
}
inline BatchResult runBatch(Program& p, const BatchOptions& options = {}) {
    LibraryParts library = p.library();
    return runBatch(library, *p.solverTables, options);
}
inline void allSolutionsKey(Program& p) {
    LibraryParts library = p.library();
    allSolutionsKey(library, p.look(), p.outsideChange);
}
inline bool nearFiguresKey(Program& p) {
    LibraryParts library = p.library();
    return nearFiguresKey(library, p.outsideChange);
}
inline void enlargeView(Program& p) { enlargeView(p.text, p.picture); }
inline void lookKey(Program& p) { lookKey(p.look(), p.text, p.figure); }
inline void lookScreen(Program& p, const Grid& grid, bool solved, const std::string& title) {
    lookScreen(p.look(), grid, solved, title);
}

}  // namespace kaldo
