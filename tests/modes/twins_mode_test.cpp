// `kaldo --twins NAME [NAME2 ...]`: planted twins (turned, mirrored, moved, across libraries) are
// all found, near misses never, each with the transform that carries the first onto it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "modes/TwinsMode.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using Cell = std::array<int, 3>;  // level, row, column
using Cells = std::vector<Cell>;

// A figure block of the cells (each coordinate from 0; `at` moves the figure that far from the
// corner, as leading empty cells in the rows do).
std::string block(const std::string& number, const Cells& cells, int at = 0) {
    Cell high = {0, 0, 0};
    for (const Cell& c : cells)
        for (std::size_t a = 0; a < 3; ++a) high[a] = std::max(high[a], c[a] + at);
    const std::set<Cell> in(cells.begin(), cells.end());
    std::string text = "/SOMA" + number + "\r\n; figure " + number + "\r\n";
    for (int r = 0; r <= high[1]; ++r) {
        for (int l = high[0]; l >= 0; --l) {
            text += '/';
            for (int c = 0; c <= high[2]; ++c) text += in.count({l - at, r - at, c - at}) ? '1' : '.';
        }
        text += "\r\n";
    }
    return text + "---\r\n";
}

// The cells under a signed permutation of the axes, moved back to the corner.
Cells turned(const Cells& cells, std::array<int, 3> from, std::array<int, 3> sign) {
    Cells out;
    Cell low = {99, 99, 99};
    for (const Cell& c : cells) {
        Cell t;
        for (std::size_t a = 0; a < 3; ++a) t[a] = sign[a] * c[static_cast<std::size_t>(from[a])];
        for (std::size_t a = 0; a < 3; ++a) low[a] = std::min(low[a], t[a]);
        out.push_back(t);
    }
    for (Cell& c : out)
        for (std::size_t a = 0; a < 3; ++a) c[a] -= low[a];
    return out;
}

// A chiral figure of 8 cubes (no reflection carries it onto itself), and an L of 5 that is its
// own mirror image.
const Cells kChiral = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 2, 1}};
const Cells kFlatL = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {0, 2, 2}};

constexpr auto run = test::runCommandLine;  // kaldo with `args` in the folder

TEST(TwinsMode, FindsEveryPlantedTwinAndNoOther) {
    Cells moved = kChiral;  // one cube moved: a near miss
    moved.back() = {2, 2, 2};
    std::string first = "head\r\n";
    first += block("1", kChiral);
    first += block("2", kFlatL);
    first += block("3", turned(kChiral, {1, 2, 0}, {1, 1, 1}));     // a quarter turn and more
    first += block("4", moved);
    first += block("5", turned(kChiral, {0, 1, 2}, {1, 1, -1}));    // a mirror image
    first += block("6", turned(kFlatL, {0, 1, 2}, {1, 1, -1}));     // its own mirror image
    first += block("7", turned(kChiral, {1, 0, 2}, {-1, 1, 1}), 2);  // turned over and moved
    first += "/SOMAEND\r\n";
    std::string second = "head\r\n";
    second += block("A", turned(kFlatL, {2, 0, 1}, {1, -1, 1}));
    second += block("B", turned(moved, {0, 2, 1}, {1, 1, 1}));     // the near miss mirrored
    second += block("C", {{0, 0, 0}});
    second += "/SOMAEND\r\n";
    ScratchFolder folder;
    folder.write("FIRST.HTM", first);
    folder.write("SECOND.HTM", second);
    std::string out, err;
    ASSERT_EQ(run(folder, "--twins FIRST second FIRST", out, err), 0) << err;
    EXPECT_EQ(out,
              "library\tnumber\tlibrary\tnumber\ttransform\n"
              "FIRST\t1\tFIRST\t3\trotation\n"
              "FIRST\t1\tFIRST\t5\treflection\n"
              "FIRST\t1\tFIRST\t7\trotation\n"
              "FIRST\t2\tFIRST\t6\trotation\n"
              "FIRST\t2\tSECOND\tA\trotation\n"
              "FIRST\t4\tSECOND\tB\treflection\n");
    EXPECT_EQ(err, "kaldo: 6 figures have an earlier twin, among 10 figures of 2 libraries\n");
}

// One file named again in another way (another case, another path to it, a link) is read once:
// the table and the summary are those of the file named once.
TEST(TwinsMode, AFileNamedTwiceInAnotherWayIsReadOnce) {
    ScratchFolder folder;
    folder.write("ONE.HTM", "head\r\n" + block("1", kFlatL) + block("2", turned(kFlatL, {1, 0, 2}, {1, 1, 1})) +
                                "/SOMAEND\r\n");
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_symlink("ONE.HTM", folder.path() / "LINK.HTM");
    std::filesystem::create_hard_link(folder.path() / "ONE.HTM", folder.path() / "sub" / "HARD.HTM");
    std::string once, err;
    ASSERT_EQ(run(folder, "--twins ONE", once, err), 0) << err;
    ASSERT_EQ(once, "library\tnumber\tlibrary\tnumber\ttransform\nONE\t1\tONE\t2\trotation\n");
    const std::string summary = "kaldo: 1 figure has an earlier twin, among 2 figures of 1 library\n";
    EXPECT_EQ(err, summary);
    const std::string here = folder.path().string();
    for (const std::string& args : std::vector<std::string>{"--twins ONE ./ONE", "--twins ONE one.htm", "--twins ONE LINK",
                                    "--twins ONE sub/../ONE", "--twins ONE sub/HARD", "--twins ONE '" + here + "/ONE'"}) {
        std::string out;
        EXPECT_EQ(run(folder, args, out, err), 0) << args;
        EXPECT_EQ(out, once) << args;
        EXPECT_EQ(err, summary) << args;
    }
}

// A signal that ends the program while the table goes out (here into a pipe read no further for
// a while) leaves whole rows only.
TEST(TwinsMode, ASignalLeavesNoRowCut) {
    ScratchFolder folder;
    std::string library = "head\r\n";
    for (int i = 1; i <= 6000; ++i) library += block(std::to_string(i), kFlatL);
    folder.write("MANY.HTM", library + "/SOMAEND\r\n");
    for (const char* signal : {"INT", "TERM", "HUP"}) {
        SCOPED_TRACE(signal);
        const std::string command = "cd '" + folder.path().string() + "' && rm -f pipe && mkfifo pipe && ('" KALDO_BINARY
                                    "' --twins MANY >pipe 2>/dev/null & pid=$!; exec 3<pipe; head -c 8192 <&3 >table.tsv; kill -" +
                                    std::string(signal) + " $pid; cat <&3 >>table.tsv; wait $pid)";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_GT(WEXITSTATUS(status), 128) << "the table ended before the signal";
        const std::string table = folder.read("table.tsv");
        ASSERT_GT(table.size(), 4096u);
        EXPECT_EQ(table.back(), '\n');
        std::istringstream rows(table);
        std::string row;
        std::getline(rows, row);
        int n = 1;
        while (std::getline(rows, row)) {
            ++n;
            EXPECT_EQ(row, "MANY\t1\tMANY\t" + std::to_string(n) + "\trotation");
            if (::testing::Test::HasFailure()) break;
        }
    }
}

TEST(TwinsMode, BadUsageAndMissingLibraries) {
    ScratchFolder folder;
    folder.write("ONE.HTM", "head\r\n" + block("1", kFlatL) + "/SOMAEND\r\n");
    struct Case {
        const char* args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"--twins", 2, "kaldo: --twins needs one or more library names\n"},
        {"--twins --jobs 2", 2, "kaldo: --twins needs one or more library names\n"},
        {"--twins ONE NOSUCH", 2, "kaldo: cannot read the library NOSUCH.HTM: No such file or directory\n"},
        {"--twins ONE", 0, "kaldo: 0 figures have an earlier twin, among 1 figure of 1 library\n"},
        {"--twins ONE >/dev/full", 1, "kaldo: cannot write the table of twins\n"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        const std::string command = "cd '" + folder.path().string() + "' && '" KALDO_BINARY "' " + c.args +
                                    (std::string(c.args).find('>') == std::string::npos ? " >stdout.txt" : "") +
                                    " 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.args;
        EXPECT_EQ(folder.read("stderr.txt"), c.message) << c.args;
    }
}

}  // namespace
}  // namespace kaldo
