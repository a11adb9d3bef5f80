#pragma once
// The 48 symmetries of the cube (24 rotations, 24 reflections) as signed permutations of the three
// axes, made once at compile time for every part that turns or mirrors a figure: axis a of the
// image is sign[a] x axis from[a] of the original. The identity comes first; then the
// permutations in order (012, 021, 102, 120, 201, 210), each with the eight ways of reversing
// axes (axis a reversed in the ways whose bit a is set).
#include <array>

namespace kaldo {

struct CubeSymmetry {
    std::array<int, 3> from{};
    std::array<int, 3> sign{};  // 1, or -1 where the axis is reversed
    bool mirror = false;        // a reflection (determinant -1), not a rotation
};

inline constexpr int kCubeSymmetryCount = 48;

namespace detail {
constexpr std::array<CubeSymmetry, kCubeSymmetryCount> makeCubeSymmetries() {
    constexpr int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    constexpr bool oddPerm[6] = {false, true, true, false, false, true};
    std::array<CubeSymmetry, kCubeSymmetryCount> all{};
    int n = 0;
    for (int p = 0; p < 6; ++p)
        for (int s = 0; s < 8; ++s) {
            CubeSymmetry& g = all[static_cast<std::size_t>(n++)];
            int negatives = 0;
            for (std::size_t a = 0; a < 3; ++a) {
                g.from[a] = perms[p][a];
                g.sign[a] = ((s >> a) & 1) ? -1 : 1;
                negatives += (s >> a) & 1;
            }
            g.mirror = (negatives % 2 == 1) != oddPerm[p];
        }
    return all;
}
}  // namespace detail

inline constexpr std::array<CubeSymmetry, kCubeSymmetryCount> kCubeSymmetries = detail::makeCubeSymmetries();

}  // namespace kaldo
