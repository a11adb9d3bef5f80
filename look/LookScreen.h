#pragma once
// The 3D screen (Shift+F3): the figure or solution large, in true colour at the display's own
// resolution, turned by the mouse, touch and keys, with a legend of its pieces, an exploded view
// and the building steps. Esc gives back the screen as it was.
#include <functional>
#include <string>

namespace kaldo {

class Clock;
class Keyboard;
class Picture;
class TextOutput;
struct Camera;
struct Grid;
struct LoadedFigure;
struct RgbaPicture;

// F8 on the 3D screen, once asked what to write: the files of the figure shown there (`grid`, as
// the screen holds it) seen by `camera`; `solution` is the number of the distinct solution shown
// (the all-solutions screen's), 0 for the loaded figure or its solve's solution. `picture`,
// `solid` and `pieces` say which files; `shown` is the figure as the screen shows it (pieces
// apart, hidden pieces left out, the building step), drawn for the picture file.
struct LookExportRequest {
    const Grid& grid;
    const Camera& camera;
    int solution;
    bool picture, solid, pieces;
    const RgbaPicture& shown;
};
// Returns the line the screen shows (what was written, or why not). Empty where the build cannot
// export: F8 then says so.
using LookExport = std::function<std::string(const LookExportRequest& request)>;

// What the 3D screen works with: the picture it shows in, the keys and the clock of its
// animations, and the export of its F8.
struct LookParts {
    Picture& picture;
    Keyboard& keys;
    const Clock& clock;
    const LookExport& exportFiles;
};

// Shows `grid` (a solution when `solved` and it holds whole pieces) under `title` until Esc;
// `solution` as for LookExport; `subtitle`, when given, a line under the title. Nothing of the
// 16-colour picture changes.
void lookScreen(const LookParts& parts, const Grid& grid, bool solved, const std::string& title, int solution = 0,
                const std::string& subtitle = {});

// Shift+F3 of the main loop: the loaded figure (or its solution after F2, with its number among
// the figure's distinct solutions as the all-solutions screen numbers them).
void lookKey(const LookParts& parts, TextOutput& text, const LoadedFigure& figure);

}  // namespace kaldo
