// The legend of the pieces in the README and in the manual page names, for each piece, the colour
// its cubes are drawn in.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "screen/FigureView.h"

namespace kaldo {
namespace {

// The sixteen colours of the picture by number, as the legends name them.
constexpr std::array<const char*, 16> kColourNames{
    "black", "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};

// The colour of the top face of a cube of piece `piece` after a solve.
std::string drawnColour(int piece) {
    test::TestProgram t;
    t.program.figure.grid.at(1, 1, 1) = static_cast<std::int16_t>(piece);
    t.program.figure.singleColour = 0;
    onProgram::drawFigure(t.program);
    return kColourNames[t.program.faceColours.top];
}

std::string trim(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The README's table "| piece | cubes | colour | ...": piece number to colour.
std::map<int, std::string> readmeColours(const std::string& readme) {
    std::map<int, std::string> colours;
    const std::size_t table = readme.find("| piece | cubes | colour |");
    if (table == std::string::npos) return colours;
    std::istringstream lines(readme.substr(table));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // |---|...
    while (std::getline(lines, line) && line.rfind("| ", 0) == 0) {
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trim(cell));
        if (cells.size() >= 3) colours[std::stoi(cells[0])] = cells[2];
    }
    return colours;
}

// The manual page's PIECES section: ".TP", ".B N", then "colour; name: shape".
std::map<int, std::string> manualColours(const std::string& page) {
    std::map<int, std::string> colours;
    const std::size_t start = page.find("\n.SH PIECES\n");
    if (start == std::string::npos) return colours;
    const std::size_t end = page.find("\n.SH ", start + 1);
    std::istringstream lines(page.substr(start, end - start));
    for (std::string line, previous; std::getline(lines, line); previous = line)
        if (previous.rfind(".B ", 0) == 0 && line.find(';') != std::string::npos)
            colours[std::stoi(previous.substr(3))] = line.substr(0, line.find(';'));
    return colours;
}

TEST(PieceLegend, ReadsTheColourOfEachPiece) {
    const std::string readme =
        "| piece | cubes | colour | usual name |\n|---|---|---|---|\n| 1 | 3 | light magenta | V |\n"
        "| 2 | 4 | red | L |\n\nafter the table\n| 3 | 4 | yellow | T |\n";
    EXPECT_EQ(readmeColours(readme), (std::map<int, std::string>{{1, "light magenta"}, {2, "red"}}));
    const std::string page = ".TH KALDO 1\n.SH PIECES\nThe pieces.\n.TP\n.B 1\nlight magenta; V: the bent piece.\n.TP\n.B 2\n"
                             "yellow; L.\n.SH FILES\n.TP\n.B 3\nwhite; not a piece.\n";
    EXPECT_EQ(manualColours(page), (std::map<int, std::string>{{1, "light magenta"}, {2, "yellow"}}));
}

TEST(PieceLegend, TheReadmeAndTheManualPageNameTheColoursTheViewDraws) {
    const auto readme = readmeColours(test::readFile(std::string(KALDO_SOURCE_DIR) + "/README.md"));
    const auto manual = manualColours(test::readFile(std::string(KALDO_SOURCE_DIR) + "/packaging/kaldo.1"));
    ASSERT_EQ(readme.size(), 7u) << "the README's legend of the pieces";
    ASSERT_EQ(manual.size(), 7u) << "the manual page's PIECES";
    for (int piece = 1; piece <= 7; ++piece) {
        SCOPED_TRACE("piece " + std::to_string(piece));
        const std::string drawn = drawnColour(piece);
        EXPECT_EQ(readme.at(piece), drawn);
        EXPECT_EQ(manual.at(piece), drawn);
    }
}

}  // namespace
}  // namespace kaldo
