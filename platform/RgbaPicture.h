#pragma once
// A true-colour picture: width x height pixels of four bytes (red, green, blue, alpha), row by
// row from the top. The 3D screen draws into one at the window's own resolution; the displays
// show it instead of the 16-colour picture while it is up.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaldo {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbaPicture() = default;
    RgbaPicture(int w, int h) { resize(w, h); }
    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    std::uint8_t* at(int x, int y) { return pixels.data() + offset(x, y); }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + offset(x, y); }

private:
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

}  // namespace kaldo
