#pragma once
// Where the picture goes in a window: the maths of its scaling, apart from any window system.
#include <cstdint>

namespace kaldo {

enum class PictureScale : std::uint8_t {
    WholeFactor,  // the largest whole factor that fits: every pixel a square of whole pixels
    Fill,         // as large as the space allows, sharp: by whole pixels first, then smoothly down
};

// The other choice (the key that switches them).
constexpr PictureScale otherScale(PictureScale scale) {
    return scale == PictureScale::Fill ? PictureScale::WholeFactor : PictureScale::Fill;
}

// The picture's place in the space, centred on black, and how it gets there: enlarged by nearest
// neighbour to `upscale` times its size (1: not at all), then scaled to width x height (smoothly
// where that is not the enlarged size itself). A space smaller than the picture gets it shrunk
// keeping its shape (at least 1 x 1), whichever the choice.
struct PicturePlacement {
    int x = 0, y = 0, width = 0, height = 0;
    int upscale = 1;
    friend constexpr bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

PicturePlacement placePicture(int pictureWidth, int pictureHeight, int spaceWidth, int spaceHeight,
                              PictureScale scale);

}  // namespace kaldo
