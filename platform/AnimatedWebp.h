#pragma once
// An animated picture made in memory, frame by frame: an animated WebP (lossy, true colour, each
// frame stored as what changed since the one before). The native program loads Debian's libwebp
// and libwebpmux (libwebp.so.7, libwebpmux.so.3) when the first animation is made, so that no
// other start pays for them; the web page has neither and says so.
#include <memory>
#include <optional>
#include <string>

#include "platform/RgbaPicture.h"

namespace kaldo {

class AnimatedWebp {
public:
    virtual ~AnimatedWebp() = default;
    // Adds a frame (of the animation's size) shown for `milliseconds`. False with the reason
    // when the encoder refuses it.
    virtual bool add(const RgbaPicture& frame, int milliseconds, std::string& reason) = 0;
    // The animation's bytes (played in a loop), or nothing with the reason.
    virtual std::optional<std::string> finish(std::string& reason) = 0;
};

// A new animation of frames `width` x `height`, at `quality` (0 to 100, lossy). Nothing, with the
// reason, when the libraries cannot be loaded (or in the web page).
std::unique_ptr<AnimatedWebp> openAnimatedWebp(int width, int height, float quality, std::string& reason);

}  // namespace kaldo
