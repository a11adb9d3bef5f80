#include "screen/Rotation.h"

#include "model/QuarterTurn.h"
#include "screen/FigureView.h"
#include "screen/Program.h"

namespace kaldo {

void turnHome(Program& program) {
    turnGrid(program.figure.grid, Turn::Home);
    normaliseAndDraw(program);
}

void turnEnd(Program& program) {
    turnGrid(program.figure.grid, Turn::End);
    normaliseAndDraw(program);
}

void normaliseAndDraw(Program& program) {
    normalise(program.figure);
    drawFigure(program);
}

}  // namespace kaldo
