/*
 * Draws filled rectangles and bitmap text straight into the bytes of an RGBA picture. The plain
 * fill is the blend at full alpha, so both share one clipping, while text clips pixel by pixel.
 * Whatever is written ends fully opaque.
 */
#include "render/PictureText.h"

#include <algorithm>

#include "platform/Font8x16.h"

namespace kaldo {

namespace {

void put(RgbaPicture& picture, int x, int y, std::uint32_t rgb) {
    std::uint8_t* p = picture.at(x, y);
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = 255;
}

}  // namespace

void fillRect(RgbaPicture& picture, int x, int y, int width, int height, std::uint32_t rgb) {
    shadeRect(picture, x, y, width, height, rgb, 255);
}

void shadeRect(RgbaPicture& picture, int x, int y, int width, int height, std::uint32_t rgb, int alpha) {
    // The right and bottom bounds are exclusive; a rectangle wholly outside the picture gives an
    // empty range and no loop runs.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(picture.width, x + width), y1 = std::min(picture.height, y + height);
    const int channel[3] = {static_cast<int>((rgb >> 16) & 255u), static_cast<int>((rgb >> 8) & 255u),
                            static_cast<int>(rgb & 255u)};
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) {
            std::uint8_t* p = picture.at(column, row);
            // Adding 127 rounds to nearest, and alpha 0 or 255 is exact. Old 100, new 200, alpha
            // 128: (12700 + 25600 + 127) / 255 = 150.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((p[k] * (255 - alpha) + channel[k] * alpha + 127) / 255);
            p[3] = 255;
        }
}

int drawText(RgbaPicture& picture, int x, int y, std::string_view cp437, std::uint32_t rgb, int scale) {
    for (const char ch : cp437) {
        // The cast keeps codes 128 to 255 from becoming negative indexes where char is signed.
        const unsigned char* glyph = kFont8x16[static_cast<unsigned char>(ch)];
        for (int row = 0; row < 16; ++row)
            for (int bit = 0; bit < 8; ++bit) {
                if (!(glyph[row] & (0x80 >> bit))) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int px = x + bit * scale + dx, py = y + row * scale + dy;
                        if (px >= 0 && py >= 0 && px < picture.width && py < picture.height) put(picture, px, py, rgb);
                    }
            }
        x += 8 * scale;
    }
    return x;
}

}  // namespace kaldo
