#pragma once
// The figure and the values every subsystem shares.
#include <cstdint>
#include <string>

#include "model/Figure.h"

namespace kaldo {

struct SharedState : Figure {
    std::string libraryName;
    std::int16_t notFound = 0;      // 0 found, 1 not found, 2 ran past the last figure
    std::int16_t singleColour = 0;  // 1: every cube in one colour
    std::int16_t solved = 0;        // 1: the last solve found a solution
    std::int16_t batch = 0;         // 1: a batch solve runs
};

// Files by number.
inline constexpr int kLibraryFile = 1;
inline constexpr int kSaveFile = 2;
inline constexpr int kReportFile = 3;

}  // namespace kaldo
