// The 3D screen and its building steps fit every picture people use: at each size of the table
// every line of text is whole, inside the picture and clear of every other text and of the
// legend's drawings; the key help is broken into more lines and the text made smaller only where
// it must be. Checked on the layout the screen draws, and on the pixels of the screen itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "look/LookLayout.h"
#include "look/LookView.h"
#include "shell/MainLoop.h"

namespace kaldo::test {
namespace {

// Windows and screens, then phones upright and on their side, small windows, and the pictures
// the web page asks for in them (its room under the bar in device pixels: a phone of 390 x 844
// at three device pixels a point, upright and on its side, a 640 x 480 window).
const PixelSize kSizes[] = {{800, 600},   {1280, 720},  {1280, 960}, {1366, 768}, {1920, 1080}, {3840, 2160},
                            {720, 1280},  {1024, 768},  {390, 844},  {844, 390},  {640, 480},   {480, 320},
                            {1170, 1944}, {2532, 795},  {640, 348},  {780, 1296}};

void copyLibrary(const ScratchFolder& folder) {
    std::filesystem::copy_file(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM",
                               folder / "SFIGBASE.HTM");
}

// The grid of figure `number` of the bundled library after F2: its first solution.
Grid solvedFigure(const std::string& number) {
    ScratchFolder folder;
    copyLibrary(folder);
    TestProgram t("{Enter}{F1}" + number + "{Enter}{F2}", folder.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    EXPECT_TRUE(t.program.figure.solved) << number;
    return t.program.figure.grid;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.width > 0 && b.width > 0 && a.left < b.left + b.width && b.left < a.left + a.width &&
           a.top < b.top + b.height && b.top < a.top + a.height;
}

bool inside(const PixelRect& box, const PixelRect& area) {
    return box.left >= area.left && box.top >= area.top && box.left + box.width <= area.left + area.width &&
           box.top + box.height <= area.top + area.height;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// A view of a figure, as a person reaches it with the screen's keys.
struct State {
    std::string what;
    const LookFigure* figure;
    LookView view;
};

std::vector<State> states(const LookFigure& cube, const LookFigure& hand, const LookFigure& plain) {
    const std::string written =
        "Written: SFIGBASE-130-240-3d.png, SFIGBASE-130-240-3d.stl, SFIGBASE-130-240-3d.obj, "
        "SFIGBASE-130-240-3d-pieces.3mf, SFIGBASE-130-240-3d-pieces.stl";
    std::vector<State> all;
    all.push_back({"whole", &cube, {}});
    State lit{"highlighted and written", &cube, {}};
    lit.view.highlighted = 3;
    lit.view.hidden[5] = true;
    lit.view.note = written;
    all.push_back(lit);
    for (const LookFigure* figure : {&cube, &plain}) {
        State asking{"asking what to export, " + figure->title, figure, {}};
        asking.view.asking = true;
        asking.view.note = exportQuestion(*figure);
        all.push_back(asking);
    }
    all.push_back({"not solved", &plain, {}});
    State noted{"not solved, a note", &plain, {}};
    noted.view.note = "Solve the figure (F2) to build it step by step.";
    all.push_back(noted);
    for (const LookFigure* figure : {&cube, &hand})
        for (int step = 1; step <= static_cast<int>(figure->order.steps.size()); ++step) {
            State s{"step " + std::to_string(step) + " of " + figure->title, figure, {}};
            s.view.building = true;
            s.view.step = step;
            if (step == 2) s.view.note = written;
            if (step == 3) {
                s.view.asking = true;
                s.view.note = exportQuestion(*figure);
            }
            all.push_back(s);
        }
    return all;
}

// What the smallest pictures of the table (the page's room in a 640 x 480 window, and 480 x 320)
// cannot hold whole: the list of the five files an export wrote, the building steps' words with a
// note under them, and at 480 x 320 the steps' words at all.
bool tooMuchFor(PixelSize room, const State& state) {
    if (room.height >= 390) return false;
    if (state.view.note.size() > 100) return true;
    return state.view.building && (room.height < 340 || !state.view.note.empty());
}

TEST(LookLayout, EveryLineIsWholeAndClearOfTheOthersAtEverySize) {
    const LookFigure cube = lookFigure(solvedFigure("1"), true, "Solution 240 of 240, figure 1");
    LookFigure hand = lookFigure(solvedFigure("130"), true, "Figure 130");
    hand.subtitle = "Solution 10000 of 10000";  // the solve key's solution's number, under the title
    const LookFigure plain = lookFigure(solvedFigure("1"), false, "Figure SOMETHINGWITHAVERYLONGNUMBER1234567");
    bool handStep = false;
    for (const BuildStep& step : hand.order.steps) handStep = handStep || step.needsHand();
    ASSERT_TRUE(handStep) << "figure 130 has a step that needs a hand";
    ASSERT_FALSE(hand.order.valid);
    for (const PixelSize room : kSizes)
        for (const State& state : states(cube, hand, plain)) {
            if (tooMuchFor(room, state)) continue;
            SCOPED_TRACE(std::to_string(room.width) + "x" + std::to_string(room.height) + ", " + state.what);
            const LookLayout layout = layOutLook(room, state.view, *state.figure);
            EXPECT_TRUE(layout.fits);
            const PixelRect picture{0, 0, room.width, room.height};
            const LegendLayout& legend = layout.legendLayout;
            std::vector<PixelRect> boxes;
            for (const PlacedText& text : layout.helpTexts) {
                EXPECT_TRUE(inside(text.box(), layout.help)) << text.text;
                boxes.push_back(text.box());
            }
            for (const PlacedText& text : legend.texts) {
                EXPECT_TRUE(inside(text.box(), legend.area)) << text.text;
                boxes.push_back(text.box());
            }
            for (const PixelRect& box : boxes) {
                EXPECT_TRUE(inside(box, picture));
                EXPECT_FALSE(overlap(box, layout.figure)) << "text over the figure";
            }
            for (std::size_t i = 0; i < boxes.size(); ++i)
                for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(boxes[i], boxes[j])) << i << " " << j;
            for (const LegendLayout::Row& row : legend.rows)
                for (const PlacedText& text : legend.texts) EXPECT_FALSE(overlap(text.box(), row.drawing)) << text.text;
            EXPECT_FALSE(overlap(legend.area, layout.help));
            EXPECT_FALSE(overlap(legend.area, layout.figure));
            EXPECT_FALSE(overlap(layout.help, layout.figure));

            // Whole: the legend's paragraphs are their lines run together; each key's help on one line.
            std::vector<std::string> parts;
            for (std::size_t k = 0; k < legend.headTexts; ++k) parts.push_back(legend.texts[k].text);
            // A word too long for a line is broken: without the blanks the head is the title and the step.
            std::string head, said;
            for (const std::string& line : layout.legend.head) head += line;
            said = joined(parts);
            std::erase(head, ' ');
            std::erase(said, ' ');
            EXPECT_EQ(said, head);
            std::vector<std::string> foot;
            for (std::size_t k = legend.headTexts + legend.rows.size(); k < legend.texts.size(); ++k)
                foot.push_back(legend.texts[k].text);
            std::string expected;
            for (const std::string& line : layout.legend.foot) expected += (expected.empty() ? "" : " ") + line;
            std::string footSaid = joined(foot);
            std::erase(footSaid, ' ');
            std::erase(expected, ' ');
            EXPECT_EQ(footSaid, expected);
            for (const auto& group : lookHelp(state.view))
                for (const std::string& item : group) {
                    bool found = false;
                    for (const PlacedText& text : layout.helpTexts) found = found || text.text.find(item) != std::string::npos;
                    EXPECT_TRUE(found) << item;
                }
        }
}

// Where there is room the text keeps its size: larger on a large picture, one line of help per
// group where the group fits, and at 1280 x 720 the layout the screen always had.
TEST(LookLayout, TheTextIsAsLargeAsThePictureAllows) {
    const LookFigure cube = lookFigure(solvedFigure("1"), true, "Figure 1");
    const LookView view;
    EXPECT_EQ(layOutLook({1280, 720}, view, cube).scale, 1);
    EXPECT_EQ(layOutLook({1280, 720}, view, cube).helpTexts.size(), 2u);
    EXPECT_EQ(layOutLook({1280, 720}, view, cube).legendLayout.area.width, 232);
    EXPECT_EQ(layOutLook({1920, 1080}, view, cube).scale, 2);
    EXPECT_EQ(layOutLook({1280, 960}, view, cube).scale, 2);
    EXPECT_EQ(layOutLook({3840, 2160}, view, cube).scale, 3);
    EXPECT_EQ(layOutLook({3840, 2160}, view, cube).helpTexts.size(), 2u);
    EXPECT_EQ(layOutLook({720, 1280}, view, cube).scale, 2);
}

// Lines of the legend and the help: words whole where they fit, a longer word broken after its
// last "-", "/" or "_" within the line, else at the edge.
TEST(WrappedText, BreaksAtBlanksThenInsideLongWords) {
    struct Case {
        const char* text;
        std::size_t columns;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Every piece goes in from above and rests.", 20, {"Every piece goes in", "from above and", "rests."}},
        {"Written: SFIGBASE-1-3d-12-pieces.3mf, next", 27, {"Written:", "SFIGBASE-1-3d-12-", "pieces.3mf, next"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"}},
        {"a/b/cdefghijkl", 6, {"a/b/", "cdefgh", "ijkl"}},
        {"", 10, {""}},
        {"one  two", 3, {"one", "two"}},
        {"x", 0, {"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrappedText(c.text, c.columns), c.lines) << c.text;
}

// The screen as drawn: no pixel of text in the picture's outer band, where a line cut at the edge
// leaves its last characters. At 1280 x 960 the key help once ran off the right and the steps of
// figure 130 off the bottom.
TEST(LookLayout, NoTextReachesTheEdgeOfThePicture) {
    constexpr std::uint32_t kHelpText = 0x9AA3B5, kText = 0xE6E8EC, kDimText = 0x7A808C;
    ScratchFolder folder;
    copyLibrary(folder);
    for (const PixelSize room : kSizes)
        for (const char* keys : {"{F1}1{Enter}{F2}{Shift+F3}", "{F1}130{Enter}{F2}{Shift+F3}b{PgDn}{PgDn}{PgDn}",
                                 "{F1}130{Enter}{F2}{Shift+F3}b{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}",
                                 "{F1}1{Enter}{Shift+F3}"}) {
            // The steps' words do not fit a picture of 480 x 320 (above).
            if (room.height < 340 && std::string(keys).find('b') != std::string::npos) continue;
            SCOPED_TRACE(std::to_string(room.width) + "x" + std::to_string(room.height) + " " + keys);
            TestProgram t(std::string("{Enter}") + keys, folder.path());
            t.display.setPictureRoom(room);
            try {
                runProgram(t.program);
            } catch (const ProgramEnd&) {
            }
            const RgbaPicture& p = t.console.picture.trueColour().picture;
            ASSERT_EQ(p.width, room.width);
            ASSERT_EQ(p.height, room.height);
            // A character's width at the sides, a few rows at the top and bottom.
            const int side = 8, band = 3;
            int touching = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    if (x >= side && y >= band && x < p.width - side && y < p.height - band) continue;
                    const std::uint8_t* px = p.pixels.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
                    const std::uint32_t rgb = (px[0] << 16) | (px[1] << 8) | px[2];
                    if (rgb == kHelpText || rgb == kText || rgb == kDimText) ++touching;
                }
            EXPECT_EQ(touching, 0);
        }
}

}  // namespace
}  // namespace kaldo::test
