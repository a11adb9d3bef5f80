#pragma once
// `kaldo --animate NAME NUMBER [SOLUTION] --what turn|build [--out FILE.webp]`: an animated
// WebP of 480 x 360 to post: the figure (or, with SOLUTION, that distinct solution's pieces) turning
// once about its vertical axis in 4 seconds, or the building steps of the solution (the first
// unless given) each piece coming into its place in the order --steps gives.
#include <iosfwd>
#include <optional>
#include <string>

#include "modes/PrintModes.h"

namespace kaldo {

enum class AnimationKind { Turn, Build };

struct AnimateRequest {
    std::string library, number;  // NAME and NUMBER as typed
    int solution = 0;             // SOLUTION (1-based), or 0 when not given
    AnimationKind what = AnimationKind::Turn;
    PictureSize size{480, 360};
    std::string out;  // empty: NAME-NUMBER[-K]-turn.webp or -build.webp
};

// "turn" or "build"; nothing for anything else.
std::optional<AnimationKind> parseAnimationKind(const std::string& text);

// Writes the animation; progress goes to `messages` when `showProgress`, then one line says what
// was written (its frames, length and size) or why not. Exit codes as for runExportMode, and 2
// for an output whose name does not end in ".webp".
int runAnimateMode(const AnimateRequest& request, std::ostream& messages, bool showProgress);

}  // namespace kaldo
