/*
 * Checks that the code page 437 conversions undo each other, code by code through unicodeOf and
 * cp437Of, then for whole strings through toUtf8 and fromUtf8.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Cp437.h"

namespace kaldo {
namespace {

// Every code's Unicode character leads back to that code; the space of code 0 to the space.
TEST(Cp437, EveryCharacterFindsItsCode) {
    for (int code = 0; code < 256; ++code) {
        const char32_t cp = unicodeOf(static_cast<unsigned char>(code));
        EXPECT_EQ(cp437Of(cp), code == 0 ? 32 : code) << "code " << code;
    }
    struct Case {
        char32_t cp;
        int code;
    } cases[] = {{U'┌', 0xDA}, {U'─', 0xC4}, {U'┐', 0xBF}, {U'é', 0x82}, {U'Σ', 0xE4}, {U'\u00A0', 0xFF},
                 {U'⌂', 0x7F}, {U'☺', 0x01}, {U'€', -1}, {U'\u0000', -1}, {U'\U0001F600', -1}, {U'\uFFFD', -1}};
    for (const Case& c : cases) EXPECT_EQ(cp437Of(c.cp), c.code) << static_cast<unsigned>(c.cp);
}

TEST(Cp437, Utf8AndBackGiveTheSameBytes) {
    std::string all;
    // Code 0 is left out: it shares the space's character and would come back as 32.
    for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
    EXPECT_EQ(fromUtf8(toUtf8(all)), all);
    // The euro sign has no code and becomes '?'. The literal is split before the 1 because \xC41
    // would read as one hex escape.
    EXPECT_EQ(fromUtf8("┌──1───┐ €"), std::string("\xDA\xC4\xC4" "1\xC4\xC4\xC4\xBF ?"));
}

}  // namespace
}  // namespace kaldo
