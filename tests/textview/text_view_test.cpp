/*
 * Drives textView through a TestProgram and compares the resulting screen text with expected rows.
 * A test sets up the grid, calls the view, then reads the work area back through workRow and
 * workRows. The larger figures come from layered, where a cell's digit tells its level, and
 * pageLines builds the matching page without using the view's own code. Keys are scripted in the
 * TestProgram constructor, so a test must know beforehand how many prompts will come.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "textview/TextView.h"
#include "screen/Rotation.h"

namespace kaldo {
namespace {

using Levels = std::vector<std::vector<std::string>>;
// The view passes this text without the closing "? ". The trailing blank counts here, because the
// cursor is expected right after it, in column 40.
constexpr const char* kPrompt = "[Enter] for next, [Q][Enter] to Quit.? ";

// The work-area part of a screen row, without trailing blanks.
std::string workRow(const test::TestProgram& t, int r) {
    // Cutting at 50 columns keeps anything further right out of the comparison; the prompt, 39
    // characters long, still fits.
    std::string s = t.row(r).substr(0, 50);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Both ends are included, so rows 1 to 26 give 26 strings.
std::vector<std::string> workRows(const test::TestProgram& t, int from, int to) {
    std::vector<std::string> rows;
    for (int r = from; r <= to; ++r) rows.push_back(workRow(t, r));
    return rows;
}

// `levels` levels of `rows` rows of `columns` cells, each cell holding the digit of its level
// (level 10 and up: its last digit, 0 being shown as 9 so the cell stays a cube).
Levels layered(int levels, int rows, int columns) {
    Levels figure;
    for (int l = 1; l <= levels; ++l) {
        const char digit = l % 10 == 0 ? '9' : static_cast<char>('0' + l % 10);
        figure.push_back(std::vector<std::string>(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), digit)));
    }
    return figure;
}

// The lines a page shows for the levels `from` down to `to` of a layered figure.
std::vector<std::string> pageLines(int from, int to, int rows, int columns) {
    std::vector<std::string> lines{"This is the Figure in text."};
    for (int l = from; l >= to; --l) {
        const char digit = l % 10 == 0 ? '9' : static_cast<char>('0' + l % 10);
        for (int r = 1; r <= rows; ++r) {
            std::string label = "        ";
            // Levels below 10 get an extra blank, so the label stays 8 wide like the blank one of
            // the later rows: level 6 gives "Z =  6  ".
            if (r == 1) label = std::string("Z = ") + (l < 10 ? " " : "") + std::to_string(l) + "  ";
            lines.push_back(label + std::string(static_cast<std::size_t>(columns), digit));
        }
        // The blank line after a level counts towards the page: 5 levels of 4 rows give 1 + 5 * 5
        // = 26 lines.
        lines.push_back("");
    }
    return lines;
}

TEST(TextView, SmallFigureInOneViewHighestLevelFirst) {
    test::TestProgram t;
    // Levels are listed from level 1 upwards, so the block starting "777" is level 3 and is shown
    // first. A dot is an empty cell and shows as 0: "1.1" becomes "101".
    test::setFigure(t.program.figure, {{"123", "456", "789"}, {"1.1", ".2.", "3.3"}, {"777", "7.7", "777"}});
    EXPECT_NO_THROW(textView(t.program.text, t.program.keys, t.program.figure));  // no key is asked for
    EXPECT_EQ(workRows(t, 1, 14), (std::vector<std::string>{"This is the Figure in text.", "777", "707", "777", "",
                                                            "101", "020", "303", "", "123", "456", "789", "", ""}));
    EXPECT_EQ(t.colourAt(2, 1), 15);
    EXPECT_EQ(t.display.keysTyped(), 0u);
}

TEST(TextView, SingleViewUpTo24Lines) {
    // 8 levels of 2 rows: 24 lines, still one view without labels.
    test::TestProgram t;
    test::setFigure(t.program.figure, layered(8, 2, 3));
    textView(t.program.text, t.program.keys, t.program.figure);
    EXPECT_EQ(workRow(t, 1), "This is the Figure in text.");
    EXPECT_EQ(workRow(t, 2), "888");
    // Each level takes 3 lines from row 2 on, so level 1 starts at 2 + 7 * 3 = 23 and its closing
    // blank line is row 25.
    EXPECT_EQ(workRow(t, 23), "111");
    EXPECT_EQ(workRow(t, 25), "");
    EXPECT_EQ(t.row(27).substr(0, 10), std::string(10, ' '));
}

TEST(TextView, NoFigureShowsOnlyTheTitle) {
    test::TestProgram t;
    textView(t.program.text, t.program.keys, t.program.figure);
    EXPECT_EQ(workRow(t, 1), "This is the Figure in text.");
    EXPECT_EQ(workRows(t, 2, 26), std::vector<std::string>(25, ""));

    // A grid turned while empty has counts of -15 and shows the same.
    test::TestProgram turned;
    onProgram::turnHome(turned.program);
    // The checks below cover negative counts only if the turn really left them, hence the
    // assertion first.
    ASSERT_EQ(turned.program.figure.levelCount, -15);
    EXPECT_NO_THROW(textView(turned.program.text, turned.program.keys, turned.program.figure));
    EXPECT_EQ(workRow(turned, 1), "This is the Figure in text.");
    EXPECT_EQ(workRows(turned, 2, 26), std::vector<std::string>(25, ""));
}

TEST(TextView, ValuesAboveNineUseTheOneDigitPicture) {
    test::TestProgram t;
    test::setFigure(t.program.figure, {{"1.2"}});
    t.program.figure.grid.at(1, 1, 2) = 12;
    textView(t.program.text, t.program.keys, t.program.figure);
    // 12 does not fit the one-digit picture and comes out as "%12", between the neighbours 1 and
    // 2.
    EXPECT_EQ(workRow(t, 2), "1%122");
}

struct Paging {
    const char* name;
    int levels, rows, columns;
    std::vector<std::pair<int, int>> pages;  // the levels each page shows, from and to
};

TEST(TextView, TallFiguresArePaged) {
    // A page holds 25 / (rows + 1) levels, rounded down: 5 for 4 rows, 6 for 3 rows, 12 for 1 row.
    // So 11 levels of 4 rows split into 11 to 7, 6 to 2 and 1.
    const Paging cases[] = {
        {"6 levels of 4 rows", 6, 4, 2, {{6, 2}, {1, 1}}},
        {"7 levels of 3 rows", 7, 3, 3, {{7, 2}, {1, 1}}},
        {"11 levels of 4 rows", 11, 4, 1, {{11, 7}, {6, 2}, {1, 1}}},
        {"16 levels of 1 row", 16, 1, 16, {{16, 5}, {4, 1}}},
    };
    for (const Paging& k : cases) {
        SCOPED_TRACE(k.name);
        std::string keys;
        // The last page asks for nothing, so two pages need one Enter and three need two.
        for (std::size_t p = 1; p < k.pages.size(); ++p) keys += "{Enter}";
        test::TestProgram t(keys);
        test::setFigure(t.program.figure, layered(k.levels, k.rows, k.columns));

        std::vector<std::vector<std::string>> seen;
        const std::string prompt = kPrompt;
        std::vector<std::string> prompts;
        std::vector<int> promptRows, promptColours;
        // The next page overwrites the screen, so a page has to be recorded while its prompt is
        // still waiting.
        t.display.beforeEachKey = [&] {
            seen.push_back(workRows(t, 1, 26));
            const int promptRow = t.console.text.cursorRow();
            promptRows.push_back(promptRow);
            prompts.push_back(t.row(promptRow).substr(0, prompt.size()));
            promptColours.push_back(t.colourAt(promptRow, 1));
            EXPECT_EQ(t.console.text.cursorColumn(), static_cast<int>(prompt.size()) + 1);
        };
        EXPECT_NO_THROW(textView(t.program.text, t.program.keys, t.program.figure));  // returns after the last page without a prompt
        // No key follows the last page, so the hook does not record it.
        seen.push_back(workRows(t, 1, 26));
        ASSERT_EQ(seen.size(), k.pages.size());

        for (std::size_t p = 0; p < k.pages.size(); ++p) {
            std::vector<std::string> expected = pageLines(k.pages[p].first, k.pages[p].second, k.rows, k.columns);
            const std::size_t lines = expected.size();
            expected.resize(26, "");
            // A page of 26 lines puts its prompt on row 27, outside the rows compared here. With 3
            // rows a level the page has 25 lines, and the prompt is the 26th.
            if (p + 1 < k.pages.size() && lines < 26) expected[lines] = "[Enter] for next, [Q][Enter] to Quit.?";
            EXPECT_EQ(seen[p], expected) << "page " << p + 1;
        }
        // The prompt follows the last level of the page, in colour 11.
        for (std::size_t p = 0; p + 1 < k.pages.size(); ++p) {
            EXPECT_EQ(prompts[p], prompt);
            EXPECT_EQ(promptColours[p], 11);
            // For levels 6 to 2 with 4 rows this is 2 + 5 * 5 = 27; for 7 to 2 with 3 rows it is 2
            // + 6 * 4 = 26.
            EXPECT_EQ(promptRows[p], 2 + (k.pages[p].first - k.pages[p].second + 1) * (k.rows + 1));
        }
        EXPECT_EQ(t.row(27).substr(0, 10), std::string(10, ' '));  // no prompt left after the last page
    }
}

TEST(TextView, PromptAnswers) {
    struct Case {
        const char* keys;
        bool leaves;
    };
    // Only a single Q, in either case, leaves; longer answers that merely begin with it go on to
    // the next page.
    const Case cases[] = {
        {"Q{Enter}", true},   {"q{Enter}", true},     {"{Enter}", false},
        {"quit{Enter}", false}, {"x{Enter}", false},  {"QQ{Enter}", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keys);
        test::TestProgram t(k.keys);
        test::setFigure(t.program.figure, layered(6, 4, 2));
        EXPECT_NO_THROW(textView(t.program.text, t.program.keys, t.program.figure));
        EXPECT_TRUE(t.display.usedUp());
        if (k.leaves) {
            EXPECT_EQ(workRow(t, 2), "Z =  6  66");
            EXPECT_EQ(t.row(27).rfind(kPrompt, 0), 0u);
        } else {
            EXPECT_EQ(workRow(t, 2), "Z =  1  11");
            // Row 7 held the first line of level 5 on the first page, so a blank here shows that
            // the old page was cleared.
            EXPECT_EQ(workRow(t, 7), "");
        }
    }
}

TEST(TextView, WaitingKeysAreDiscardedBeforeThePrompt) {
    // The Q already waiting is thrown away; the Enter typed at the prompt shows the next page.
    test::TestProgram t("{Busy}Q{Enter}");
    test::setFigure(t.program.figure, layered(6, 4, 2));
    EXPECT_NO_THROW(textView(t.program.text, t.program.keys, t.program.figure));
    EXPECT_EQ(workRow(t, 2), "Z =  1  11");
}

}  // namespace
}  // namespace kaldo
