#pragma once
// The program's state, in named parts: the console's parts, the loaded figure, the open library
// (where the program stands in it, and its figure index), the face colours the figure is drawn in, the solver's tables, the last change
// made outside the editor and the 3D screen's export. The shell hands each operation the parts
// it uses; tests build a fresh one.
#include <memory>

#include "library/OpenLibrary.h"
#include "look/LookScreen.h"
#include "model/Figure.h"
#include "model/LoadedFigure.h"
#include "platform/Console.h"
#include "screen/FaceColours.h"
#include "screen/FigureScreen.h"
#include "solver/SolverTables.h"

namespace kaldo {

struct Program {
    explicit Program(Console& c)
        : text(c.text), picture(c.picture), keys(c.keys), clock(c.clock), files(c.files),
          library(c.files), solverTables(std::make_unique<SolverTables>()) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TextOutput& text;
    Picture& picture;
    Keyboard& keys;
    const Clock& clock;
    OpenFiles& files;
    LoadedFigure figure;
    OpenLibrary library;  // where the program stands in its library, and the library's figure index
    FaceColours faceColours;
    std::unique_ptr<SolverTables> solverTables;  // large: kept off the stack
    std::unique_ptr<FigureChange> outsideChange;  // the last change made outside the editor, if any
    // Set by the shell; while empty, F8 on the 3D screen says it cannot export.
    LookExport lookExport;

    // The parts a figure is shown on, and those of the 3D screen.
    FigureScreen screen() { return {text, picture, keys, faceColours}; }
    LookParts look() const { return {picture, keys, clock, lookExport}; }
};

}  // namespace kaldo
