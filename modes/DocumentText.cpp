/*
 * Fills lines greedily, measuring each candidate line through the document itself, and compares
 * the tail of a name without regard to case.
 */
#include "modes/DocumentText.h"

#include "base/AsciiCase.h"

namespace kaldo {

std::vector<std::string> linesOfWidth(VectorDocument& document, const std::string& text, double width,
                                      const TextStyle& style) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // A line's first word is taken unmeasured, so an overlong word still moves the loop on. At
        // width 10, words measuring 6 and 6 make two lines.
        if (!line.empty() && document.textWidth(longer, style) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool endsWithCaseBlind(const std::string& name, const std::string& ending) {
    // The size test comes first: a shorter name would wrap the subtraction.
    return name.size() >= ending.size() && lowerCase(name.substr(name.size() - ending.size())) == lowerCase(ending);
}

}  // namespace kaldo
