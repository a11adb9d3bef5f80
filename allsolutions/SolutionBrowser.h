#pragma once
// Shift+F2, all solutions: counts every solution of the loaded figure with a progress line (a key
// asks whether to stop), then shows the counts and the distinct solutions one at a time in the
// colours of the pieces, drawn as large as the view box allows. PgDn and PgUp step through them,
// Home and End turn, F4 shows the digits, F8 saves the image, F9 saves the solution as a block;
// Esc goes back to the menu with the solution shown in the figure grid, as after a solve.
#include <memory>

namespace kaldo {

class Picture;
class TextOutput;
class OpenFiles;
class OpenLibrary;
struct FigureChange;
struct FigureScreen;
struct LoadedFigure;
struct LookParts;

// Where the count leaves the work area: the menu (a figure refused, a count stopped, the browsing
// screen left), or the screen that says why the figure has no solution, which Esc leaves.
enum class CountEnd { Menu, WhyNone };

// The solutions of the loaded `figure` of `library`; F9 saves one through `files`, the 3D screen
// shows one with `look`; one cube moved by Shift+F4 is kept in `outsideChange` for the editor's
// undo.
CountEnd allSolutionsKey(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure,
                     const LookParts& look, std::unique_ptr<FigureChange>& outsideChange);

// The whole-number scale at which a picture of `width` x `height` pixels fits the view box (at
// least 1).
int viewScaleFor(int width, int height);

// Draws the view's content again at the largest whole-number scale that fits the view box,
// centred; the figure must have been drawn just before.
void enlargeView(TextOutput& text, Picture& picture);

}  // namespace kaldo
