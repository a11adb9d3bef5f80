#pragma once

namespace kaldo {

// 8 x 16 pixel glyphs for the 256 characters of code page 437. Each glyph is
// 16 rows, row 0 the top row; in each row byte bit 7 is the leftmost pixel.
extern const unsigned char kFont8x16[256][16];

}  // namespace kaldo
