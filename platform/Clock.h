#pragma once
// Seconds from a monotonic clock: differences never go negative across midnight.
#include <chrono>

namespace kaldo {

class Clock {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace kaldo
