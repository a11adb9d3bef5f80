/*
 * Redraws one terminal line in place: a carriage return goes back to its start and an escape code
 * clears what a longer earlier text left behind.
 */
#include "base/TerminalProgress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace kaldo {

void TerminalProgress::draw(int done, int total, std::string_view what, std::string_view current, bool force) {
    if (!live_) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    // lastDrawn_ starts at -1, so the first draw passes even at 0 s.
    if (!force && elapsed - lastDrawn_ < 0.1) return;
    lastDrawn_ = elapsed;
    shown_ = true;
    // Keeps filled at 20 or less; a negative count of dots would become a huge size_t.
    total = std::max(total, done);
    constexpr int kWidth = 20;
    const int filled = total > 0 ? done * kWidth / total : 0;
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", elapsed);
    out_ << '\r' << done << '/' << total << " [" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] " << what << ", " << time;
    if (!current.empty()) out_ << "  SOMA" << current;
    out_ << "\x1b[K" << std::flush;
}

void TerminalProgress::erase() {
    if (live_ && shown_) out_ << "\r\x1b[K" << std::flush;
}

}  // namespace kaldo
