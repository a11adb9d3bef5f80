// The pointer's names in a key script: each becomes the pointer key it says, in any case and with
// any blanks between its numbers; a name with the wrong count of numbers is refused.
#include <gtest/gtest.h>

#include "platform/KeyScript.h"
#include "platform/Pointer.h"

namespace kaldo {
namespace {

TEST(PointerScript, NamesBecomeThePointerKeysTheySay) {
    struct Case {
        const char* text;
        Key key;
    };
    const std::vector<Case> cases = {
        {"{Drag 40 -25}", pointerKey(PointerAction::Drag, 40, -25)},
        {"{drag   -3   7}", pointerKey(PointerAction::Drag, -3, 7)},
        {"{DRAG 0 0}", pointerKey(PointerAction::Drag, 0, 0)},
        {"{Wheel -2}", pointerKey(PointerAction::Wheel, 0, -2)},
        {"{wheel 1}", pointerKey(PointerAction::Wheel, 0, 1)},
        {"{Pinch 1500}", pointerKey(PointerAction::Pinch, 1500, 0)},
    };
    for (const Case& c : cases) {
        ScriptError error;
        const auto script = parseKeyScript(c.text, error);
        ASSERT_TRUE(script) << c.text << ": " << error.message;
        ASSERT_EQ(script->items.size(), 1u) << c.text;
        EXPECT_EQ(script->items[0].key, c.key) << c.text;
    }
}

TEST(PointerScript, AWrongNameIsAnErrorWithItsLine) {
    for (const char* text : {"ab\n{Drag 1}", "ab\n{Drag 1 2 3}", "ab\n{Wheel}", "ab\n{Wheel 2x}", "ab\n{Pinch -5}",
                             "ab\n{Drag 40000 0}", "ab\n{Wheel1}"}) {
        ScriptError error;
        EXPECT_FALSE(parseKeyScript(text, error)) << text;
        EXPECT_EQ(error.line, 2) << text;
    }
}

}  // namespace
}  // namespace kaldo
