#include <gtest/gtest.h>

#include "base/ShownName.h"

namespace kaldo {
namespace {

// What may break a message's line or the terminal's text is escaped; every other character,
// UTF-8 letters included, is shown as it is.
TEST(ShownName, EscapesLineBreaksControlsAndBytesThatAreNoUtf8) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"SFIGBASE.HTM", "SFIGBASE.HTM"},
        {"café ß 日本.HTM", "café ß 日本.HTM"},
        {"a\nb", "a\\nb"},
        {"a\r\n\tb", "a\\r\\n\\tb"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1B[2Jx", "\\x1B[2Jx"},              // a terminal's escape sequence
        {"\x7F", "\\x7F"},
        {"caf\xE9.HTM", "caf\\xE9.HTM"},          // Latin-1, not UTF-8
        {"\xC3", "\\xC3"},                        // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},               // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},      // a surrogate
        {"\xC2\x85", "\\xC2\\x85"},               // a control of the upper half (NEL)
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},         // the replacement character itself
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases) EXPECT_EQ(shownName(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace kaldo
