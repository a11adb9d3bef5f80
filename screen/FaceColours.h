#pragma once
// The three face colours the next cube is drawn with; they persist from cube to cube and from
// drawing to drawing.
#include <cstdint>

namespace kaldo {

struct FaceColours {
    std::uint8_t top = 0;
    std::uint8_t left = 0;
    std::uint8_t right = 0;
};

}  // namespace kaldo
