#pragma once
// The whole program state: the console's parts, the loaded figure, the solver's tables and the view's
// face colours. Every operation receives it by reference; tests build a fresh one.
#include <functional>
#include <memory>

#include "model/FigureIndex.h"
#include "model/LoadedFigure.h"
#include "platform/Console.h"
#include "render/Camera.h"
#include "screen/FaceColours.h"
#include "solver/SolverTables.h"

namespace kaldo {

struct Program {
    explicit Program(Console& c)
        : text(c.text), picture(c.picture), keys(c.keys), clock(c.clock), files(c.files),
          solverTables(std::make_unique<SolverTables>()) {}

    TextOutput& text;
    Picture& picture;
    Keyboard& keys;
    const Clock& clock;
    OpenFiles& files;
    LoadedFigure figure;
    std::unique_ptr<SolverTables> solverTables;  // large: kept off the stack
    FaceColours faceColours;
    FigureIndex figureIndex;  // of the open library, read again when its file changes
    // F8 on the 3D screen: the files of the figure shown there (`grid`, as the 3D screen holds
    // it) seen by `camera`; returns the line the screen shows (what was written, or why not). Set
    // by the shell; while empty, F8 there says it cannot export.
    std::function<std::string(Program&, const Grid& grid, const Camera& camera)> lookExport;
    std::unique_ptr<FigureChange> outsideChange;  // the last change made outside the editor, if any
};

}  // namespace kaldo
