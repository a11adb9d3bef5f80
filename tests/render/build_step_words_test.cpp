// The words of a building step, as the 3D screen and --steps say them: how the piece goes in,
// what it rests on (the table, earlier pieces, both), and who holds it up when a hand must hold it.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "mesh/BuildOrder.h"
#include "render/BuildStepWords.h"

namespace kaldo::test {
namespace {

struct Said {
    int piece;
    std::string way, rest, hold;
};

// Small figures where the answer can be seen (the digits label the pieces, lowest level first).
TEST(BuildStepWords, EachStepSaysHowItGoesInWhatItRestsOnAndWhoHoldsItUp) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> levels;
        std::vector<Said> steps;
    };
    const std::string above = "straight down from above", side = "in from the side (a piece above is in the way)";
    const std::vector<Case> cases = {
        {"a roof on two posts",
         {{"1.2", "1.2"}, {"112", "..2"}, {"333", ".3."}},
         {{1, above, "resting on the table", ""}, {2, above, "resting on the table", ""},
          {3, above, "resting on pieces 1 and 2", ""}}},
        {"a piece on the table and on another",
         {{"112"}, {"222"}},
         {{1, above, "resting on the table", ""}, {2, above, "resting on the table and on piece 1", ""}}},
        // Piece 1 hangs between piece 2's foot below it and its top above it; piece 3 lies on
        // piece 1 under piece 2's top. The fewest rules broken: 1 held by hand, 3 on it, then 2
        // in from the side, under 1 (and over 1 and 3): it holds 1 up.
        {"a piece held up by a later one that comes in under it",
         {{"2."}, {"11"}, {"23"}, {".2"}},
         {{1, above, "", "until step 3, piece 2, holds it up"}, {3, above, "resting on piece 1", ""},
          {2, side, "resting on the table and on pieces 1 and 3", ""}}},
        {"a piece held only at its side",
         {{"1.."}, {"1.."}, {"122"}},
         {{1, above, "resting on the table", ""}, {2, above, "", "in place"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Figure f;
        setFigure(f, c.levels);
        const BuildOrder order = findBuildOrder(f.grid);
        ASSERT_EQ(order.steps.size(), c.steps.size());
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k + 1));
            EXPECT_EQ(order.steps[k].piece, c.steps[k].piece);
            EXPECT_EQ(stepWay(order.steps[k]), c.steps[k].way);
            EXPECT_EQ(stepRest(order, k), c.steps[k].rest);
            EXPECT_EQ(order.steps[k].needsHand(), !c.steps[k].hold.empty());
            if (order.steps[k].needsHand()) {
                EXPECT_EQ(stepHold(order, k), c.steps[k].hold);
            }
        }
    }
}

}  // namespace
}  // namespace kaldo::test
