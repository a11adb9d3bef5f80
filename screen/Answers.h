#pragma once
// Typed answers, compared exactly as the prompts have always compared them: "Y" or "y" confirms,
// "Q" or "q" leaves a dialog, "A" or "a" asks for all; any other answer, an empty one included,
// means no.
#include <string>
#include <string_view>

#include "platform/AsciiCase.h"  // upperCase, the one upper-case form of a typed name or number

namespace kaldo {

inline bool answerIs(std::string_view answer, char letter) {
    return answer.size() == 1 && (answer[0] == letter || answer[0] == letter - 'A' + 'a');
}
inline bool isYes(std::string_view answer) { return answerIs(answer, 'Y'); }
inline bool isQuit(std::string_view answer) { return answerIs(answer, 'Q'); }
inline bool isAll(std::string_view answer) { return answerIs(answer, 'A'); }

}  // namespace kaldo
