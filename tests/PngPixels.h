/*
 * Decoding has three stages: the chunk walk gathers the header fields, palette and compressed
 * data, one zlib call inflates that data, and the row loop undoes each filter and widens the
 * pixels to RGBA. The header's width, height and channel count fix how many bytes the inflated
 * data must have. A failure it detects gives an empty optional, not a partial picture.
 */
#pragma once
// Reading back a PNG the program wrote (8-bit, not interlaced: palette, RGB or RGBA), by zlib and
// the five row filters, so that tests compare pixels, never the compressed bytes.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace kaldo::test {

struct PngPixels {
    int width = 0;
    int height = 0;
    std::string rgba;  // 4 bytes a pixel, row by row (a palette picture through its palette)
};

inline std::optional<PngPixels> decodePng(const std::string& png) {
    // PNG integers are big-endian; going through unsigned char keeps bytes from 0x80 up from
    // sign-extending into the higher ones.
    auto big = [&](std::size_t at) {
        return (std::uint32_t{static_cast<unsigned char>(png[at])} << 24) |
               (std::uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
               (std::uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) |
               std::uint32_t{static_cast<unsigned char>(png[at + 3])};
    };
    if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    PngPixels out;
    int channels = 0;
    std::string palette, data;
    // Length, type and CRC take 4 bytes each, so 12 is the size of a chunk without data.
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        const std::uint32_t length = big(pos);
        const std::string type = png.substr(pos + 4, 4);
        if (pos + 12 + length > png.size()) return std::nullopt;
        const std::string body = png.substr(pos + 8, length);
        if (type == "IHDR") {
            out.width = static_cast<int>(big(pos + 8));
            out.height = static_cast<int>(big(pos + 12));
            const int depth = body[8], colour = body[9], interlace = body[12];
            if (depth != 8 || interlace != 0) return std::nullopt;
            channels = colour == 3 ? 1 : colour == 2 ? 3 : colour == 6 ? 4 : 0;
            if (channels == 0) return std::nullopt;
        } else if (type == "PLTE") {
            palette = body;
        } else if (type == "IDAT") {
            // Several IDAT chunks form one zlib stream, so they are joined before inflating.
            data += body;
        }
        pos += 12 + length;
    }
    const std::size_t stride = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(channels);
    // Each row carries a filter byte before its pixels: RGB, 10 wide and 2 high, needs 2 x 31 = 62
    // bytes.
    std::string raw((stride + 1) * static_cast<std::size_t>(out.height), '\0');
    uLongf rawLength = static_cast<uLongf>(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLength, reinterpret_cast<const Bytef*>(data.data()),
                   static_cast<uLong>(data.size())) != Z_OK ||
        rawLength != raw.size())
        return std::nullopt;
    // The first row has none above it, and the filters then count that row as zeros.
    std::vector<std::uint8_t> line(stride), previous(stride, 0);
    for (int y = 0; y < out.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * (stride + 1);
        const int filter = static_cast<unsigned char>(raw[start]);
        if (filter > 4) return std::nullopt;
        for (std::size_t i = 0; i < stride; ++i) {
            // The left neighbour is read already decoded, so a row must be filled from left to
            // right.
            const int a = i >= static_cast<std::size_t>(channels) ? line[i - channels] : 0;
            const int b = previous[i];
            const int c = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // Ties favour a, then b: a = 10, b = 20, c = 12 give p = 18 and distances 8, 2, 6,
                // so b is taken.
                predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            }
            // The sum wraps modulo 256, as the filters require: 200 + 100 is stored as 44.
            line[i] = static_cast<std::uint8_t>(static_cast<unsigned char>(raw[start + 1 + i]) + predicted);
        }
        for (int x = 0; x < out.width; ++x) {
            for (int k = 0; k < 4; ++k) {
                std::uint8_t v = 255;
                if (channels == 1) {
                    // Index 2 reads palette bytes 6 to 8; an index past the palette gives black,
                    // and alpha stays 255.
                    const std::size_t at = static_cast<std::size_t>(line[static_cast<std::size_t>(x)]) * 3 + static_cast<std::size_t>(k);
                    if (k < 3) v = at < palette.size() ? static_cast<std::uint8_t>(palette[at]) : 0;
                } else if (k < channels) {
                    v = line[static_cast<std::size_t>(x) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(k)];
                }
                out.rgba.push_back(static_cast<char>(v));
            }
        }
        previous.swap(line);
    }
    return out;
}

}  // namespace kaldo::test
