#pragma once
// The progress bar of the command-line modes on a terminal: "done/total [####....] what, 1.2 s
// SOMAnumber", redrawn at most ten times a second and taken off the line before the summary.
// Nothing is written when the output is not a terminal (live is false).
#include <chrono>
#include <ostream>
#include <string_view>

namespace kaldo {

class TerminalProgress {
public:
    using Clock = std::chrono::steady_clock;

    TerminalProgress(std::ostream& out, bool live, Clock::time_point start) : out_(out), live_(live), start_(start) {}

    // Draws the bar of `done` of `total` (the larger of the two when more were done), `what`
    // after it and the figure `current` (UTF-8; none when empty). Without `force`, a draw within a
    // tenth of a second of the last one is left out.
    void draw(int done, int total, std::string_view what, std::string_view current, bool force);
    // Takes the bar off the terminal, when it was drawn.
    void erase();

private:
    std::ostream& out_;
    bool live_;
    Clock::time_point start_;
    double lastDrawn_ = -1;
    bool shown_ = false;
};

}  // namespace kaldo
