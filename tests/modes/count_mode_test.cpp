// The command-line modes: `kaldo --count NAME [--jobs N]` and `kaldo --solutions NAME NUMBER`,
// run as processes in scratch folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "modes/CountMode.h"
#include "library/LibraryFigures.h"
#include "solver/AllSolutions.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::readFile;
using test::InFolder;

constexpr auto run = test::runCommandLine;  // kaldo with `args` in the folder

const std::string kCounts = readFile(KALDO_SOURCE_DIR "/tests/figures/COUNTS.HTM");

// The test figures, then a figure too large to load, one failing the cube count and one behind
// the end line that no one meets.
std::string countsWithExtras() {
    std::string library = kCounts.substr(0, kCounts.find("/SOMAEND"));
    library += "/SOMA22 Wide\r\n/11111111111111111\r\n---\r\n/SOMA23 Two\r\n/11\r\n---\r\n/SOMAEND\r\n/SOMA24\r\n/111\r\n---\r\n";
    return library;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The tab-separated fields of a row.
std::vector<std::string> fields(const std::string& row) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1)
        out.push_back(row.substr(from, tab - from));
    out.push_back(row.substr(from));
    return out;
}

// The table without its seconds column (the fifth).
std::string withoutSeconds(const std::string& table) {
    std::string out;
    for (const std::string& line : lines(table)) {
        std::vector<std::string> f = fields(line);
        if (f.size() > 4) f.erase(f.begin() + 4);
        for (std::size_t i = 0; i < f.size(); ++i) out += (i == 0 ? "" : "\t") + f[i];
        out += "\n";
    }
    return out;
}

const char* const kTableHead =
    "number\tcubes\tsolutions\tdistinct\tseconds\trotation_classes\tsymmetries\trotations\tcheck\twhy\tdescription";

TEST(CountMode, TheTableIsTheSameForAnyNumberOfThreads) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", countsWithExtras());
    std::string one, err;
    ASSERT_EQ(run(folder, "--count COUNTS --jobs 1", one, err), 0) << err;
    EXPECT_EQ(err, "");  // no progress bar when standard error is no terminal
    const std::vector<std::string> rows = lines(one);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0], kTableHead);
    EXPECT_TRUE(std::regex_match(rows[1], std::regex("1\t27\t11520\t240\t[0-9]+\\.[0-9]{6}\t480\t48\t24\tok\t\tThe 3x3x3 cube: 48 symmetries\\."))) << rows[1];
    EXPECT_TRUE(std::regex_match(rows[2], std::regex("2\t24\t488\t61\t[0-9.]+\t122\t8\t4\tok\t\t.+"))) << rows[2];
    EXPECT_TRUE(std::regex_match(rows[22], std::regex("22\t0\t0\t0\t[0-9.]+\t0\t0\t0\ttoo-large\t\t"))) << rows[22];  // too large
    EXPECT_TRUE(std::regex_match(rows[23], std::regex("23\t2\t0\t0\t[0-9.]+\t0\t0\t0\tcube-count\t\t"))) << rows[23];  // cube count
    for (const char* jobs : {"2", "7", "64"}) {
        std::string many;
        ASSERT_EQ(run(folder, std::string("--count COUNTS --jobs ") + jobs, many, err), 0) << err;
        EXPECT_EQ(withoutSeconds(many), withoutSeconds(one)) << jobs << " threads";
    }
    std::string all;
    ASSERT_EQ(run(folder, "--count counts.htm", all, err), 0) << err;  // every core; the name case-blind
    EXPECT_EQ(withoutSeconds(all), withoutSeconds(one));
}

// Every row's counts are those the figure's description gives.
TEST(CountMode, TheRowsGiveTheCountsOfTheDescriptions) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    std::string out, err;
    ASSERT_EQ(run(folder, "--count COUNTS --jobs 4", out, err), 0) << err;
    // The two description lines of the counts: solutions and distinct, then rotation classes,
    // symmetries and rotations.
    const std::regex counted(R"(; (\d+) solutions?, (\d+) distinct\r\n; (\d+) rotation class(?:es)?, (\d+) symmetr(?:y|ies), (\d+) rotations?)");
    std::vector<std::vector<std::string>> expected;
    for (auto it = std::sregex_iterator(kCounts.begin(), kCounts.end(), counted); it != std::sregex_iterator(); ++it)
        expected.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5]});
    const std::vector<std::string> rows = lines(out);
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> f = fields(rows[i + 1]);
        ASSERT_EQ(f.size(), 11u) << rows[i + 1];
        const std::vector<std::string> got = {f[2], f[3], f[5], f[6], f[7]};
        EXPECT_EQ(got, expected[i]) << rows[i + 1];
    }
}

// The why column: the reason of each figure without a solution (as its description in NONE.HTM
// gives it), empty for a figure with solutions or one that fails the checks.
TEST(CountMode, TheWhyColumnGivesTheReasonOfEachFigureWithoutSolution) {
    const std::string none = readFile(KALDO_SOURCE_DIR "/tests/figures/NONE.HTM");
    ScratchFolder folder;
    folder.write("NONE.HTM", none);
    folder.write("COUNTS.HTM", countsWithExtras());
    std::string out, err;
    ASSERT_EQ(run(folder, "--count NONE --jobs 3", out, err), 0) << err;
    const std::regex said(R"(; why: ([^\r]*)\r\n)");
    std::vector<std::string> expected;
    for (auto it = std::sregex_iterator(none.begin(), none.end(), said); it != std::sregex_iterator(); ++it)
        expected.push_back((*it)[1]);
    std::vector<std::string> rows = lines(out);
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> f = fields(rows[i + 1]);
        ASSERT_EQ(f.size(), 11u) << rows[i + 1];
        if (expected[i] == "exhaustive search") {
            EXPECT_TRUE(std::regex_match(f[9], std::regex("exhaustive search: [1-9][0-9]* placements tried"))) << f[9];
        } else {
            EXPECT_EQ(f[9], expected[i]);
        }
    }
    ASSERT_EQ(run(folder, "--count COUNTS", out, err), 0) << err;
    rows = lines(out);
    ASSERT_EQ(rows.size(), 24u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> f = fields(rows[i]);
        ASSERT_EQ(f.size(), 11u) << rows[i];
        const bool refused = f[6] == "0";  // no symmetries: failed the checks or too large
        EXPECT_EQ(f[9].empty(), f[2] != "0" || refused) << rows[i];
    }
}

TEST(CountMode, AProgressBarOnlyWhenAskedForAndTakenOffAtTheEnd) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", countsWithExtras());
    const InFolder in(folder.path());
    std::ostringstream table, quiet;
    ASSERT_EQ(runCountMode("COUNTS", 3, table, quiet, false), 0);
    EXPECT_EQ(quiet.str(), "");
    std::ostringstream again, live;
    ASSERT_EQ(runCountMode("COUNTS", 3, again, live, true), 0);
    EXPECT_EQ(withoutSeconds(again.str()), withoutSeconds(table.str()));
    const std::string bar = live.str();
    // The figures before "/SOMAEND" are the total; the bar is taken off at the end.
    EXPECT_EQ(bar.substr(0, 41), "\r0/23 [....................] counted, 0.0") << bar;
    ASSERT_GE(bar.size(), 4u);
    EXPECT_EQ(bar.substr(bar.size() - 4), "\r\x1b[K");
}

// Standard output that takes `room` bytes and then refuses, as a full disk does.
class FullAfter : public std::streambuf {
public:
    explicit FullAfter(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type ch) override {
        if (ch == traits_type::eof() || taken.size() >= room_) return traits_type::eof();
        taken += traits_type::to_char_type(ch);
        return ch;
    }

private:
    std::size_t room_;
};

// A table that cannot be written to its end is a failure with one line, however far it got.
TEST(CountMode, ATableThatCannotBeWrittenGivesExitCode1) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", countsWithExtras());
    const InFolder in(folder.path());
    for (const std::size_t room : {std::size_t{0}, std::size_t{10}, std::size_t{200}}) {
        FullAfter full(room);
        std::ostream table(&full);
        std::ostringstream messages;
        EXPECT_EQ(runCountMode("COUNTS", 2, table, messages, false), 1) << room;
        EXPECT_EQ(messages.str(), "kaldo: cannot write the table of COUNTS.HTM\n") << room;
        EXPECT_EQ(full.taken.size(), room);
        const std::string head = std::string(kTableHead) + "\n";
        EXPECT_EQ(full.taken.substr(0, head.size()), head.substr(0, room)) << room;
    }
}

// The check and description columns tell the figures apart: "ok" or the check that failed, and
// the first description line as one cell (tabs and control characters made spaces, UTF-8).
TEST(CountMode, TheCheckAndDescriptionColumns) {
    ScratchFolder folder;
    folder.write("CHECKS.HTM",
                 "head\r\n"
                 "/SOMA1 Piece\r\n;  The three-cube piece\t alone \r\n; a second line\r\n/11/1.\r\n---\r\n"
                 "/SOMA2\r\n/11\r\n---\r\n"
                 "/SOMA3\r\n; one colour\x01only;\r\n/1.1.\r\n/.1.1\r\n/1.1.\r\n/.1.1\r\n---\r\n"
                 "/SOMA4\r\n; \x81" "ber wide\r\n/11111111111111111\r\n---\r\n"
                 "/SOMA5\r\n;\r\n/111/1..\r\n---\r\n"
                 "/SOMAEND\r\n");
    std::string out, err;
    ASSERT_EQ(run(folder, "--count CHECKS", out, err), 0) << err;
    struct Case {
        const char* number;
        const char* check;
        const char* description;
    };
    const Case cases[] = {
        {"1", "ok", "The three-cube piece  alone"},
        {"2", "cube-count", ""},
        {"3", "parity", "one colour only;"},
        {"4", "too-large", "\xc3\xbc" "ber wide"},
        {"5", "ok", ""},
    };
    const std::vector<std::string> rows = lines(out);
    ASSERT_EQ(rows.size(), std::size(cases) + 1) << out;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::vector<std::string> cells = fields(rows[i + 1]);
        ASSERT_EQ(cells.size(), 11u) << rows[i + 1];
        EXPECT_EQ(cells[0], cases[i].number);
        EXPECT_EQ(cells[8], cases[i].check) << rows[i + 1];
        EXPECT_EQ(cells[10], cases[i].description) << rows[i + 1];
    }
}

// A library large enough that the count is still going when the signal comes.
std::string manyCubes(int figures) {
    std::string library = "head\r\n";
    for (int i = 1; i <= figures; ++i)
        library += "/SOMA" + std::to_string(i) + "\r\n; a cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    return library;
}

// Shell words that wait until this run's table.tsv holds at least `bytes` (the count has started
// and is writing its rows), for at most a minute. The table of an earlier run is removed first: a
// run started in the background may not yet have emptied it when the wait begins.
std::string untilTableHas(int bytes) {
    return "for i in $(seq 1200); do [ \"$(cat table.tsv 2>/dev/null | wc -c)\" -ge " + std::to_string(bytes) +
           " ] && break; sleep 0.05; done; ";
}

// SIGINT, SIGTERM or any other signal that would end the program stops the count behind a whole
// row and says how many were written.
TEST(CountMode, ASignalStopsBehindAWholeRow) {
    ScratchFolder folder;
    folder.write("MANY.HTM", manyCubes(50000));
    struct Case {
        const char* signal;
        int code;
    };
    for (const Case c : {Case{"INT", 130}, Case{"TERM", 143}, Case{"HUP", 129}, Case{"USR1", 138}, Case{"USR2", 140},
                         Case{"PIPE", 141}, Case{"ALRM", 142}}) {
        SCOPED_TRACE(c.signal);
        const std::string command = "cd '" + folder.path().string() + "' && (rm -f table.tsv; '" KALDO_BINARY
                                    "' --count MANY --jobs 2 >table.tsv 2>stderr.txt & pid=$!; " + untilTableHas(2000) + "kill -" +
                                    c.signal + " $pid; wait $pid)";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.signal;
        const std::string table = folder.read("table.tsv");
        const std::vector<std::string> rows = lines(table);
        ASSERT_GE(rows.size(), 1u);
        ASSERT_LT(rows.size(), 50001u) << "the count ended before the signal";
        EXPECT_EQ(table.back(), '\n');
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> cells = fields(rows[i]);
            ASSERT_EQ(cells.size(), 11u) << rows[i];
            EXPECT_EQ(cells[0], std::to_string(i));
            EXPECT_EQ(cells[2], "11520");
        }
        const std::size_t written = rows.size() - 1;
        EXPECT_EQ(folder.read("stderr.txt"), "kaldo: stopped after " + std::to_string(written) +
                                                 (written == 1 ? " row" : " rows") + " of the table of MANY.HTM\n");
    }
}

// Standard output that is full or closed: one line and exit code 1.
TEST(CountMode, AFullOrClosedOutputGivesExitCode1) {
    ScratchFolder folder;
    folder.write("MANY.HTM", manyCubes(3000));
    for (const char* redirect : {">/dev/full", ">&-"}) {
        const std::string command = "cd '" + folder.path().string() + "' && '" KALDO_BINARY "' --count MANY " +
                                    redirect + " 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << redirect;
        EXPECT_EQ(folder.read("stderr.txt"), "kaldo: cannot write the table of MANY.HTM\n") << redirect;
    }
}

// A signal that ends the count at once (one that asks for a core image, or SIGKILL) leaves whole
// rows only: the table goes out a few whole rows at a time.
TEST(CountMode, ASignalThatEndsItAtOnceLeavesOnlyWholeRows) {
    ScratchFolder folder;
    folder.write("MANY.HTM", manyCubes(50000));
    for (const char* signal : {"KILL", "ABRT", "SYS"}) {
        SCOPED_TRACE(signal);
        const std::string command = "cd '" + folder.path().string() + "' && (ulimit -c 0; rm -f table.tsv; '" KALDO_BINARY
                                    "' --count MANY --jobs 2 >table.tsv 2>/dev/null & pid=$!; " + untilTableHas(9000) + "kill -" +
                                    std::string(signal) + " $pid; wait $pid)";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_GT(WEXITSTATUS(status), 128) << "the count ended before the signal";
        const std::string table = folder.read("table.tsv");
        const std::vector<std::string> rows = lines(table);
        ASSERT_GT(table.size(), 8192u) << "too few rows to show a cut";
        EXPECT_EQ(table.back(), '\n');
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> cells = fields(rows[i]);
            ASSERT_EQ(cells.size(), 11u) << rows[i];
            EXPECT_EQ(cells[0], std::to_string(i));
        }
    }
}

// A reader that goes away (`| head`) ends the count as a broken pipe always has: no word, the
// signal's exit code.
TEST(CountMode, AReaderThatGoesAwayEndsItWithoutAWord) {
    ScratchFolder folder;
    folder.write("MANY.HTM", manyCubes(3000));
    const std::string command = "cd '" + folder.path().string() + "' && ('" KALDO_BINARY
                                "' --count MANY 2>stderr.txt; echo $? >code.txt) | head -c 10 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(folder.read("code.txt"), "141\n");
    EXPECT_EQ(folder.read("stderr.txt"), "");
}

// Threads the system refuses (a small address space here): the count goes on with those that
// started, says so in one line and gives the whole table.
TEST(CountMode, ThreadsThatCannotStartNeverEndTheCount) {
#ifdef KALDO_SANITIZED
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    std::string expected, err;
    ASSERT_EQ(run(folder, "--count COUNTS --jobs 1", expected, err), 0);
    std::string out;
    ASSERT_EQ(run(folder, "--count COUNTS --jobs 64", out, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(withoutSeconds(out), withoutSeconds(expected));
    const std::string command = "cd '" + folder.path().string() + "' && (ulimit -v 12000; '" KALDO_BINARY
                                "' --count COUNTS --jobs 64 >stdout.txt 2>stderr.txt)";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(withoutSeconds(folder.read("stdout.txt")), withoutSeconds(expected));
    EXPECT_TRUE(std::regex_match(folder.read("stderr.txt"),
                                 std::regex("kaldo: a thread could not start \\(.+\\): counted on (the main thread|1 thread|[0-9]+ threads)\n")))
        << folder.read("stderr.txt");
}

TEST(CountMode, BadUsageGivesOneLineAndExitCode2) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--count NOSUCH", "kaldo: cannot read the library NOSUCH.HTM: No such file or directory\n"},
        {"--count COUNTS --jobs 0", "kaldo: --jobs needs a whole number from 1 to 4096, not \"0\"\n"},
        {"--count COUNTS --jobs x2", "kaldo: --jobs needs a whole number from 1 to 4096, not \"x2\"\n"},
        {"--count COUNTS --jobs 5000", "kaldo: --jobs needs a whole number from 1 to 4096, not \"5000\"\n"},
        {"--count COUNTS --jobs ''", "kaldo: --jobs needs a whole number from 1 to 4096, not \"\"\n"},
        {"--count ''", "kaldo: --count needs a library name, not \"\"\n"},
        {"--jobs 2", "kaldo: --jobs goes with --count or --near\n"},
        {"--solutions COUNTS", "kaldo: --solutions needs a library name and a figure number\n"},
        {"--solutions NOSUCH 1", "kaldo: cannot read the library NOSUCH.HTM: No such file or directory\n"},
        {"--solutions COUNTS 99", "kaldo: there is no figure 99 in COUNTS.HTM\n"},
        // Messages name the library actually read, whatever case the name was typed in.
        {"--solutions counts 99", "kaldo: there is no figure 99 in COUNTS.HTM\n"},
        // Only a regular file is a library; a pipe without a writer answers at once.
        {"--count DIR", "kaldo: cannot read the library DIR.HTM: not a regular file\n"},
        {"--count PIPE", "kaldo: cannot read the library PIPE.HTM: not a regular file\n"},
        {"--solutions PIPE 1", "kaldo: cannot read the library PIPE.HTM: not a regular file\n"},
    };
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    std::filesystem::create_directory(folder / "DIR.HTM");
    ASSERT_EQ(mkfifo((folder / "PIPE.HTM").c_str(), 0600), 0);
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run(folder, c.args, out, err), 2) << c.args;
        EXPECT_EQ(err, c.message) << c.args;
        EXPECT_EQ(out, "") << c.args;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "COUNTS-99.HTM"));
    // A missing value, an unknown argument and options without their mode: one line each.
    const Case usage[] = {
        {"--count", "kaldo: --count needs a value (kaldo --help lists the options)\n"},
        {"--bogus", "kaldo: unknown argument --bogus (kaldo --help lists the options)\n"},
        {"--text t.txt", "kaldo: --text goes with --script\n"},
    };
    for (const Case& c : usage) {
        std::string out, err;
        EXPECT_EQ(run(folder, c.args, out, err), 2) << c.args;
        EXPECT_EQ(err, c.message) << c.args;
        EXPECT_EQ(out, "") << c.args;
    }
}

// The solutions of the box: a library of 61 solved blocks that the program reads back and shows.
// The modes given a library and a figure name the library in their messages as it is named on
// disk (UTF-8), not in the code page the program shows names in.
TEST(FigureModes, MessagesNameALibraryOfOtherLettersAsOnDisk) {
    ScratchFolder folder;
    folder.write("K\xC3\x84SE.HTM", "head\r\n/SOMA5\r\n/11111\r\n---\r\n/SOMA99\r\n/\r\n---\r\n");
    struct Case {
        const char* args;
        int code;
        const char* message;  // the start of the one line
    };
    const Case cases[] = {
        {"--solutions K\xC3\x84SE 77", 2, "kaldo: there is no figure 77 in K\xC3\x84SE.HTM\n"},
        {"--near K\xC3\x84SE 77", 2, "kaldo: there is no figure 77 in K\xC3\x84SE.HTM\n"},
        {"--export K\xC3\x84SE 77 --format stl", 2, "kaldo: there is no figure 77 in K\xC3\x84SE.HTM\n"},
        {"--steps K\xC3\x84SE 77", 2, "kaldo: there is no figure 77 in K\xC3\x84SE.HTM\n"},
        {"--solutions K\xC3\x84SE 5", 1, "kaldo: figure 5 of K\xC3\x84SE.HTM cannot be solved: "},
        {"--export K\xC3\x84SE 5 --solution 1 --format stl", 1, "kaldo: figure 5 of K\xC3\x84SE.HTM cannot be solved: "},
        {"--near K\xC3\x84SE 99", 1, "kaldo: figure 99 of K\xC3\x84SE.HTM has no cube that can move"},
        {"--export K\xC3\x84SE 99 --format stl", 1, "kaldo: figure 99 of K\xC3\x84SE.HTM has no cubes\n"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run(folder, c.args, out, err), c.code) << c.args;
        EXPECT_EQ(err.substr(0, std::string_view(c.message).size()), c.message) << c.args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args;
    }
}

TEST(SolutionsMode, WritesEveryDistinctSolutionAsASolvedBlock) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    std::string out, err;
    ASSERT_EQ(run(folder, "--solutions COUNTS 2", out, err), 0) << err;
    EXPECT_EQ(err, "kaldo: COUNTS-2.HTM is ready: 61 distinct solutions of 488\n");
    ASSERT_TRUE(std::filesystem::exists(folder / "COUNTS-2.HTM"));
    EXPECT_FALSE(std::filesystem::exists(folder / "COUNTS-2.HTM.part"));

    LibraryFigures written(folder.path());
    ASSERT_TRUE(written.open("COUNTS-2"));
    std::string number;
    Grid solved;
    int blocks = 0;
    std::set<std::string> seen;
    while (written.next(number, solved)) {
        ++blocks;
        EXPECT_EQ(number, std::to_string(blocks));
        std::string cells;
        int pieces[8] = {};
        for (int l = 1; l <= kGridMax; ++l)
            for (int r = 1; r <= kGridMax; ++r)
                for (int c = 1; c <= kGridMax; ++c) {
                    const int v = solved.cells[l][r][c];
                    const bool inBox = l <= 2 && r <= 3 && c <= 4;
                    EXPECT_EQ(v != 0, inBox) << "block " << blocks;
                    if (v >= 1 && v <= 7) ++pieces[v];
                    if (inBox) cells += static_cast<char>('0' + v);
                }
        EXPECT_EQ(pieces[1], 0);
        for (int k = 2; k <= 7; ++k) EXPECT_EQ(pieces[k], 4) << "block " << blocks;
        EXPECT_TRUE(seen.insert(cells).second) << "block " << blocks << " repeats an earlier one";
        // A solved block is a figure like any other: it has the box's solutions.
        auto workspace = makeAllSolutionsWorkspace();
        EXPECT_EQ(countAllSolutions(solved, *workspace).solutions, 488u);
    }
    EXPECT_EQ(blocks, 61);

    // The program opens it: the next-figure key loads solution 1, the text view shows its digits.
    ASSERT_EQ(test::runKaldo(folder.path(), "COUNTS-2{Enter}{F7}{Shot loaded}{F4}{Shot digits}{Enter}"), 0);
    const std::string loaded = folder.read("loaded.txt");
    EXPECT_NE(loaded.find("SOMA1 in COUNTS-2.HTM"), std::string::npos) << loaded;
    EXPECT_NE(loaded.find("Solution 1 of 61, figure 2 of COUNTS.HTM"), std::string::npos) << loaded;
    const std::string first = readFile(folder / "COUNTS-2.HTM");
    const std::size_t rows = first.find("/SOMA1 ");
    ASSERT_NE(rows, std::string::npos);
    const std::string firstRow = lines(first.substr(rows))[2];  // behind the tag and the description
    EXPECT_EQ(firstRow.size(), 11u);  // "/" and 4 digits for each of 2 levels, then CR
}

// A figure without a solution, or one that fails the checks, writes nothing: one line, exit code 1.
TEST(SolutionsMode, AFigureWithoutASolutionOrFailingTheChecksWritesNothing) {
    const struct {
        const char* number;
        const char* message;
    } cases[] = {
        {"7", "kaldo: figure 7 of COUNTS.HTM has no solution; nothing was written\n"},  // the 2 x 2 x 2 cube
        {"20", "kaldo: figure 20 of COUNTS.HTM cannot be solved: ERROR ON CUBE COUNT\n"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.write("COUNTS.HTM", kCounts);
        std::string out, err;
        EXPECT_EQ(run(folder, std::string("--solutions COUNTS ") + c.number, out, err), 1) << c.number;
        EXPECT_EQ(err, c.message);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"COUNTS.HTM", "stderr.txt", "stdout.txt"})) << c.number;
    }
}

TEST(SolutionsMode, AnUnwritableFolderOrAFigureFailingTheChecksGivesExitCode1) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    std::string out, err;
    EXPECT_EQ(run(folder, "--solutions COUNTS 20", out, err), 1);  // five cubes in a row
    EXPECT_EQ(err, "kaldo: figure 20 of COUNTS.HTM cannot be solved: ERROR ON CUBE COUNT\n");
    EXPECT_EQ(run(folder, "--solutions COUNTS 21", out, err), 1);
    EXPECT_EQ(err, "kaldo: figure 21 of COUNTS.HTM cannot be solved: PARITY ERROR; NO SOL'N EXISTS\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "COUNTS-20.HTM"));

    ScratchFolder locked;
    locked.write("COUNTS.HTM", kCounts);
    locked.write("stdout.txt", "");
    locked.write("stderr.txt", "");
    std::filesystem::permissions(locked / "stdout.txt", std::filesystem::perms::all);
    std::filesystem::permissions(locked / "stderr.txt", std::filesystem::perms::all);
    {
        test::ReadOnlyFolder readOnly(locked.path());
        if (readOnly.reason().empty()) GTEST_SKIP() << "nothing stops writing here";
        EXPECT_EQ(run(locked, "--solutions COUNTS 3", out, err), 1);
        EXPECT_EQ(err, "kaldo: cannot write COUNTS-3.HTM: " + readOnly.reason() + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(locked / "COUNTS-3.HTM"));
    EXPECT_FALSE(std::filesystem::exists(locked / "COUNTS-3.HTM.part"));
}

// The library is written to a hidden file of its own: a file or a link already there under any
// name of the folder is never written through, an older library of that name is replaced whole
// (keeping its access rights), and nothing else stays behind.
TEST(SolutionsMode, WritesThroughNoOtherFileAndLeavesNoneBehind) {
    ScratchFolder folder;
    folder.write("COUNTS.HTM", kCounts);
    folder.write("other.txt", "not to be touched");
    std::filesystem::create_symlink("other.txt", folder / "COUNTS-2.HTM.part");
    folder.write("COUNTS-2.HTM", "an older library");
    std::filesystem::permissions(folder / "COUNTS-2.HTM", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    std::string out, err;
    ASSERT_EQ(run(folder, "--solutions COUNTS 2", out, err), 0) << err;
    EXPECT_EQ(folder.read("other.txt"), "not to be touched");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "COUNTS-2.HTM.part"));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "COUNTS-2.HTM"));
    EXPECT_EQ(std::filesystem::status(folder / "COUNTS-2.HTM").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(readFile(folder / "COUNTS-2.HTM").find("/SOMA61 Solution 61 of 61"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"COUNTS-2.HTM", "COUNTS-2.HTM.part", "COUNTS.HTM", "other.txt",
                                               "stderr.txt", "stdout.txt"}));

    // A name that is a folder is not a library to write: one line, exit code 1, the folder kept.
    std::filesystem::create_directory(folder / "COUNTS-3.HTM");
    EXPECT_EQ(run(folder, "--solutions COUNTS 3", out, err), 1);
    EXPECT_EQ(err, "kaldo: cannot write COUNTS-3.HTM: not a regular file\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "COUNTS-3.HTM"));
}

// The solutions go beside the library, named in the library's own case, and a library name that
// holds the tag text never reads as a tag in what is written: --count meets every block and no other.
// A name already there that cannot take the library is refused at once with the reason: a pipe
// that no program reads (the open never waits for a reader) and a library made read-only, which
// stays as it was.
TEST(SolutionsMode, APipeWithoutAReaderOrAReadOnlyLibraryIsRefusedAtOnce) {
    const struct {
        const char* target;
        const char* reason;
    } cases[] = {
        {"pipe", "No such device or address"},
        {"read-only", "Permission denied"},
    };
    for (const auto& c : cases) {
        const std::string target = c.target;
        ScratchFolder folder;
        folder.write("COUNTS.HTM", kCounts);
        if (target == "pipe") {
            ASSERT_EQ(mkfifo((folder / "COUNTS-2.HTM").c_str(), 0600), 0);
        } else {
            folder.write("COUNTS-2.HTM", "an older library");
            ASSERT_EQ(chmod((folder / "COUNTS-2.HTM").c_str(), 0444), 0);
        }
        const int code =
            test::runLimited(folder.path(), "timeout 30 '" KALDO_BINARY "' --solutions COUNTS 2 2>stderr.txt", 0);
        EXPECT_EQ(code, 1) << target << (code == 124 ? ": it waited" : "");
        EXPECT_EQ(folder.read("stderr.txt"), "kaldo: cannot write COUNTS-2.HTM: " + std::string(c.reason) + "\n")
            << target;
        if (target == "read-only") {
            EXPECT_EQ(folder.read("COUNTS-2.HTM"), "an older library");
        }
    }
}

TEST(SolutionsMode, TheLibraryGoesBesideItsSourceAndReadsBackWhole) {
    const std::string cube = "/SOMA1 cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    const struct {
        const char* file;   // the library in the scratch folder
        const char* typed;  // the name on the command line
        const char* made;   // the library of solutions
    } cases[] = {
        {"figs/SOMALIB.HTM", "figs/somalib", "figs/SOMALIB-1.HTM"},
        {"figs/SOMAENDGAME.HTM", "figs/SOMAENDGAME", "figs/SOMAENDGAME-1.HTM"},
        {"w/SFIGBASE.HTM", "w/sfigbase", "w/SFIGBASE-1.HTM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScratchFolder folder;
        const std::filesystem::path file = folder / c.file;
        std::filesystem::create_directories(file.parent_path());
        folder.write(c.file, cube);
        std::string out, err;
        ASSERT_EQ(run(folder, std::string("--solutions ") + c.typed + " 1", out, err), 0) << err;
        EXPECT_EQ(err, "kaldo: " + std::string(c.made) + " is ready: 240 distinct solutions of 11520\n");
        const std::string written = folder.read(c.made);
        EXPECT_EQ(countOf(written, "/SOMA"), 241) << "240 tags and the end line";
        const std::string made = c.made;
        ASSERT_EQ(run(folder, "--count " + made.substr(0, made.size() - 4) + " --jobs 2", out, err), 0) << err;
        const std::vector<std::string> rows = lines(out);
        ASSERT_EQ(rows.size(), 241u);
        EXPECT_EQ(rows[1].rfind("1\t27\t11520\t240\t", 0), 0u) << rows[1];  // each block is the whole cube
        EXPECT_EQ(rows[240].substr(0, 4), "240\t");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names.size(), 2u);  // the library and its solutions
    }
}

TEST(SolutionsMode, UnsafeCharactersOfTheFileNameBecomeUnderscores) {
    EXPECT_EQ(solutionsFileName("SFIGBASE", "12"), "SFIGBASE-12.HTM");
    EXPECT_EQ(solutionsFileName("lib.htm", "a/b\\c\x01"), "lib-a_b_c_.HTM");
    EXPECT_EQ(solutionsLibraryName("lib.htm", "a/b\\c\x01"), "lib-a_b_c_");
    ScratchFolder folder;
    folder.write("ODD.HTM", "/SOMAX/Y cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n");
    std::string out, err;
    ASSERT_EQ(run(folder, "--solutions ODD x/y", out, err), 0) << err;  // typed case-blind
    EXPECT_TRUE(std::filesystem::exists(folder / "ODD-X_Y.HTM"));
    EXPECT_EQ(err, "kaldo: ODD-X_Y.HTM is ready: 240 distinct solutions of 11520\n");
}

}  // namespace
}  // namespace kaldo
