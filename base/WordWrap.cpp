/*
 * Fills each line with words until the next one would pass the width.
 */
#include "base/WordWrap.h"

namespace kaldo {

std::vector<std::string> brokenIntoLines(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        // The joining blank counts: 4 + 1 + 5 fits a width of 10. An empty line is never pushed,
        // even before an overlong word.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace kaldo
