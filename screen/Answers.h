#pragma once
// Typed answers, compared exactly as the prompts have always compared them: "Y" or "y" confirms,
// "Q" or "q" leaves a dialog, "A" or "a" asks for all; any other answer, an empty one included,
// means no. A typed file name that names no file.
#include <string>
#include <string_view>

#include "base/AsciiCase.h"  // upperCase, the one upper-case form of a typed name or number

namespace kaldo {

inline bool answerIs(std::string_view answer, char letter) {
    return answer.size() == 1 && (answer[0] == letter || answer[0] == lowerCase(letter));
}
inline bool isYes(std::string_view answer) { return answerIs(answer, 'Y'); }
inline bool isQuit(std::string_view answer) { return answerIs(answer, 'Q'); }
inline bool isAll(std::string_view answer) { return answerIs(answer, 'A'); }

// A typed file name that names no file: it ends in "/" ("sub/", "/"), so nothing is left of the
// name once its folder is taken off. The prompts refuse it as they refuse an empty name.
inline bool namesNoFile(std::string_view answer) { return !answer.empty() && answer.back() == '/'; }

}  // namespace kaldo
