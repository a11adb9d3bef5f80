/*
 * Checks how parseKeyScript turns UTF-8 script text into a list of key presses, busy marks and
 * named shots, or into an error with a message and a line number. Tests of valid text mostly go
 * through the parse helper, which reports a refusal and hands back the items. Tests of refused
 * text call parseKeyScript directly, because they need the ScriptError it fills in.
 */
#include <gtest/gtest.h>

#include "platform/KeyScript.h"

namespace kaldo {
namespace {

// A refused script is recorded as a failure but still returns, with an empty list, so callers
// assert the item count before they index.
std::vector<ScriptItem> parse(const std::string& text) {
    ScriptError error;
    auto script = parseKeyScript(text, error);
    EXPECT_TRUE(script.has_value()) << error.message;
    return script ? script->items : std::vector<ScriptItem>{};
}

TEST(KeyScript, EveryKeyName) {
    // Function keys have consecutive extended codes: F1 is 59 and F10 is 68, while with Shift they
    // start at 84, so Shift+F7 is 84 + 6 = 90. Ctrl+Shift+Z yields the same key as Ctrl+Y.
    const std::pair<const char*, Key> names[] = {
        {"{Enter}", Key::character(13)}, {"{esc}", Key::character(27)}, {"{BACKSPACE}", Key::character(8)},
        {"{Tab}", Key::character(9)},    {"{F1}", Key::extended(59)},   {"{F2}", Key::extended(60)},
        {"{F3}", Key::extended(61)},     {"{F4}", Key::extended(62)},   {"{F5}", Key::extended(63)},
        {"{F6}", Key::extended(64)},     {"{F7}", Key::extended(65)},   {"{F8}", Key::extended(66)},
        {"{F9}", Key::extended(67)},     {"{f10}", Key::extended(68)},  {"{Home}", Key::extended(71)},
        {"{Up}", Key::extended(72)},     {"{PgUp}", Key::extended(73)}, {"{Left}", Key::extended(75)},
        {"{Right}", Key::extended(77)},  {"{End}", Key::extended(79)},  {"{Down}", Key::extended(80)},
        {"{PgDn}", Key::extended(81)},   {"{Ins}", Key::extended(82)},  {"{Del}", Key::extended(83)},
        {"{Shift+F1}", Key::extended(84)}, {"{shift+f2}", Key::extended(85)}, {"{Shift+F7}", Key::extended(90)},
        {"{Shift+F10}", Key::extended(93)}, {"{Ctrl+Z}", Key::character(26)}, {"{Ctrl+Y}", Key::character(25)},
        {"{Ctrl+Shift+Z}", Key::character(25)},
    };
    for (const auto& [text, key] : names) {
        const auto items = parse(text);
        ASSERT_EQ(items.size(), 1u) << text;
        EXPECT_EQ(items[0].kind, ScriptItem::Kind::Press);
        EXPECT_EQ(items[0].key, key) << text;
    }
}

TEST(KeyScript, CharactersBracesLineEndsBusyAndShots) {
    const auto items = parse("a{{\r\nb\n■{Busy}{Shot  my shot }z");
    // Neither line end yields an item, CR LF or lone LF, and the doubled brace yields one.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].key, Key::character('a'));
    EXPECT_EQ(items[1].key, Key::character('{'));
    EXPECT_EQ(items[2].key, Key::character('b'));
    EXPECT_EQ(items[3].key, Key::character(254));  // code page 437
    EXPECT_EQ(items[4].kind, ScriptItem::Kind::Busy);
    EXPECT_EQ(items[5].kind, ScriptItem::Kind::Shot);
    // Blanks around the shot's name are dropped, the one inside it stays.
    EXPECT_EQ(items[5].name, "my shot");
    EXPECT_EQ(items[6].key, Key::character('z'));
}

TEST(KeyScript, BadUtf8IsNoKeyAndNoLineEnd) {
    // An overlong form of a line end, a stray continuation byte, a cut sequence, a surrogate.
    const auto items = parse("a\xC0\x8A" "b\x80" "c\xE2\x94" "d\xED\xA0\x80" "e");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[1].key, Key::character('b'));
    EXPECT_EQ(items[4].key, Key::character('e'));
    ScriptError error;
    EXPECT_FALSE(parseKeyScript("a\xC0\x8A{Bogus}", error));
    EXPECT_EQ(error.line, 1);
}

// A character that has a code page 437 form is typed as it; one without is the key that says so,
// which only a prompt of free text takes.
TEST(KeyScript, ACharacterWithoutACodePage437FormIsAKeyOfItsOwn) {
    // The literal is split before the last letter because a hex escape would otherwise take it as
    // another digit.
    const auto items = parse("\xC3\xA9\xE2\x82\xAC" "a");  // é, €, a
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, Key::character(0x82));
    EXPECT_EQ(items[1].key, Key::extended(keys::kNoCp437Form));
    EXPECT_EQ(items[2].key, Key::character('a'));
}

TEST(KeyScript, ErrorsNameTheProblemAndLine) {
    struct Case {
        const char* text;
        const char* fragment;
        int line;
    };
    const Case cases[] = {
        {"ab\n{Enter}{Bogus}", "{Bogus}", 2},
        {"x\ny\n{Enter", "unclosed", 3},
        {"{Ent\ner}", "unclosed", 1},
        {"{Shot }", "{Shot }", 1},
        {"{}", "{}", 1},
    };
    for (const Case& c : cases) {
        ScriptError error;
        EXPECT_FALSE(parseKeyScript(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
        EXPECT_EQ(error.line, c.line) << c.text;
    }
}

}  // namespace
}  // namespace kaldo
