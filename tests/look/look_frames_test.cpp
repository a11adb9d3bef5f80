// The 3D screen draws a frame only when something changed: keys it does not use, and a drag of
// nothing, leave the picture as it is; each key that changes the view draws one frame.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "look/LookScreen.h"

namespace kaldo::test {
namespace {

TEST(LookFrames, OnlyAChangeDrawsAFrame) {
    struct Case {
        const char* keys;
        int frames;  // drawn after the first picture
    };
    const std::vector<Case> cases = {
        {"qxz9{F1}{Ins}", 0},            // keys the screen does not use
        {"{Drag 0 0}{Wheel 0}", 0},      // movements of nothing
        {"{Left}", 1}, {"{Drag 5 0}", 1}, {"{Wheel 1}", 1}, {"3", 1}, {"h", 1},
        {"{Left}q{Right}", 2},
    };
    for (const Case& c : cases) {
        TestProgram t(std::string("{Shift+F3}") + c.keys);
        setFigure(t.program.figure, {{"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}});
        t.program.figure.solved = true;
        unsigned long first = 0, last = 0;
        bool seen = false;
        t.display.beforeEachKey = [&] {
            if (!t.console.trueColourScreen()) return;
            last = t.console.picture.trueColour().version;
            if (!seen) first = last;
            seen = true;
        };
        try {
            t.console.keys.waitKey();  // the Shift+F3 that opens it
            onProgram::lookKey(t.program);
        } catch (const ProgramEnd&) {
        }
        EXPECT_EQ(static_cast<int>(last - first), c.frames) << c.keys;
    }
}

}  // namespace
}  // namespace kaldo::test
