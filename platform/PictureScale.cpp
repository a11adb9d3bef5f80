/*
 * Finds the largest size of the picture's shape that fits the space, then uses that size or a
 * whole multiple of the picture, depending on how many whole times the picture fits.
 */
#include "platform/PictureScale.h"

#include <algorithm>

namespace kaldo {

PicturePlacement placePicture(int pictureWidth, int pictureHeight, int spaceWidth, int spaceHeight,
                              PictureScale scale) {
    // With a side of zero or less there is no ratio to divide by: the picture stays unscaled at
    // the origin, negative sizes taken as 0.
    if (pictureWidth <= 0 || pictureHeight <= 0 || spaceWidth <= 0 || spaceHeight <= 0)
        return {0, 0, std::max(pictureWidth, 0), std::max(pictureHeight, 0), 1};
    const auto centred = [&](int w, int h, int upscale) {
        return PicturePlacement{(spaceWidth - w) / 2, (spaceHeight - h) / 2, w, h, upscale};
    };
    // The size that fills the space keeping the picture's shape (the products in 64 bits).
    const bool widthLimits = std::int64_t{spaceWidth} * pictureHeight <= std::int64_t{spaceHeight} * pictureWidth;
    const int fillWidth = widthLimits ? spaceWidth
        : std::max(1, static_cast<int>(std::int64_t{spaceHeight} * pictureWidth / pictureHeight));
    const int fillHeight = widthLimits
        ? std::max(1, static_cast<int>(std::int64_t{spaceWidth} * pictureHeight / pictureWidth)) : spaceHeight;
    const int factor = std::min(spaceWidth / pictureWidth, spaceHeight / pictureHeight);
    if (factor < 1) return centred(fillWidth, fillHeight, 1);
    if (scale == PictureScale::WholeFactor) return centred(pictureWidth * factor, pictureHeight * factor, 1);
    // The smallest whole multiple at least as large as the filled size.
    const int upscale = std::max((fillWidth + pictureWidth - 1) / pictureWidth,
                                 (fillHeight + pictureHeight - 1) / pictureHeight);
    // For example, 640 x 480 in 1000 x 700 fills 933 x 700 at (33, 0) with upscale 2; WholeFactor
    // gives 640 x 480 at (180, 110).
    return centred(fillWidth, fillHeight, upscale);
}

}  // namespace kaldo
