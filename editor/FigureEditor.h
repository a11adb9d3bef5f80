#pragma once
namespace kaldo {
class Keyboard;
class OpenFiles;
class Picture;
class TextOutput;
struct Figure;
struct FigureChange;
struct FaceColours;
// F5: manual figure entry, level by level. Closes every open file first, the library included;
// writes `figure`'s grid as the keys say and, when it ends, normalises it (counts set). Draws the
// figure in the view after every change, in one colour when `singleColour`, with `faces` carried
// from drawing to drawing. When `outside` is given and the figure is still what that change made,
// the change is the first step undo takes back. Called by the main loop; waits for keys until Esc.
// How an edit ended: the figure erased at the start (and not brought back to what it was), so that
// what was drawn is a new figure; or the change made outside the editor taken back.
struct EditOutcome {
    bool erased = false;
    bool outsideTakenBack = false;
};
EditOutcome editFigure(TextOutput& text, Picture& picture, Keyboard& keys, OpenFiles& files, Figure& figure, bool singleColour, FaceColours& faces,
                const FigureChange* outside = nullptr);
}  // namespace kaldo
