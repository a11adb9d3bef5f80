/*
 * Each turn key changes the grid in place first and then shares one path that normalises the
 * figure before drawing it, so the picture is made from the moved grid and fresh counts.
 */
#include "screen/Rotation.h"

#include "model/LoadedFigure.h"
#include "model/QuarterTurn.h"
#include "screen/FigureView.h"

namespace kaldo {

void turnHome(TextOutput& text, Picture& picture, LoadedFigure& figure, FaceColours& faces) {
    turnGrid(figure.grid, Turn::Home);
    normaliseAndDraw(text, picture, figure, faces);
}

void turnEnd(TextOutput& text, Picture& picture, LoadedFigure& figure, FaceColours& faces) {
    turnGrid(figure.grid, Turn::End);
    normaliseAndDraw(text, picture, figure, faces);
}

void normaliseAndDraw(TextOutput& text, Picture& picture, LoadedFigure& figure, FaceColours& faces) {
    normalise(figure);
    drawFigure(text, picture, figure, faces);
}

}  // namespace kaldo
