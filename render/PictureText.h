#pragma once
// Text in a true-colour picture: code page 437 characters in the 8 x 16 font, each pixel of the
// font a square of `scale` pixels.
#include <cstdint>
#include <string_view>

#include "platform/RgbaPicture.h"

namespace kaldo {

// Writes `text` with its top left corner at (x, y) in the colour 0xRRGGBB; clipped to the picture.
// Returns the x just after the last character.
int drawText(RgbaPicture& picture, int x, int y, std::string_view cp437, std::uint32_t rgb, int scale);
// A filled rectangle in 0xRRGGBB, clipped to the picture.
void fillRect(RgbaPicture& picture, int x, int y, int width, int height, std::uint32_t rgb);
// The same blended over the picture: `alpha` 0 (nothing) to 255 (the colour alone).
void shadeRect(RgbaPicture& picture, int x, int y, int width, int height, std::uint32_t rgb, int alpha);

}  // namespace kaldo
