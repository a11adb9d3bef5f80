// The command line: its table read in-process on good command lines, and as a whole process:
// every command line that cannot run is refused with one line on standard error and exit code 2
// before anything is read or written, and every message shows a name on one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "shell/CommandLine.h"

namespace kaldo::test {
namespace {

namespace fs = std::filesystem;

// Only the names directly in the folder are collected. Comparing two such sets shows files that
// were added or removed, but not a change of contents.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Each case runs the real program in a scratch folder and checks four things: exit code 2, the
// exact message, an empty standard output, and a folder without new files. The checks are EXPECTs,
// so one failing case does not hide the others.
TEST(CommandLine, RefusesWhatCannotRunWithOneLineAndExitCode2) {
    struct Case {
        const char* args;
        const char* message;  // the whole of standard error
    };
    // The arguments are shell text, so '' passes an empty argument. Most cases break a single
    // rule, which makes the expected message unambiguous. With two --place settings the faulty one
    // is quoted: 1:1,1,1/1,1,2/1,2,1 is well formed, so the message shows "2:1,1", which does not
    // even name one full cell.
    const Case cases[] = {
        // An empty value is refused, never taken as "not given".
        {"--export SFIGBASE 1 --format stl --unit ''", "kaldo: --unit needs millimetres such as 0.15, not \"\"\n"},
        {"--export SFIGBASE 1 --format stl --gap ''", "kaldo: --gap needs millimetres such as 0.15, not \"\"\n"},
        {"--export SFIGBASE 1 --format stl --solution ''", "kaldo: --solution needs a number from 1, not \"\"\n"},
        {"--export SFIGBASE 1 --format stl --out ''", "kaldo: --out needs a file name, not \"\"\n"},
        {"--export SFIGBASE 1 --format png --size ''",
         "kaldo: --size needs WIDTHxHEIGHT, each 16 to 8192, not \"\"\n"},
        {"--export SFIGBASE '' --format stl", "kaldo: --export needs a figure number, not \"\"\n"},
        {"--export '' 1 --format stl", "kaldo: --export needs a library name, not \"\"\n"},
        {"--steps SFIGBASE 1 ''", "kaldo: --steps needs a solution number from 1, not \"\"\n"},
        {"--steps SFIGBASE ''", "kaldo: --steps needs a figure number, not \"\"\n"},
        {"--solutions SFIGBASE ''", "kaldo: --solutions needs a figure number, not \"\"\n"},
        {"--near SFIGBASE ''", "kaldo: --near needs a figure number, not \"\"\n"},
        {"--twins SFIGBASE ''", "kaldo: --twins needs a library name, not \"\"\n"},
        {"--batch ''", "kaldo: --batch needs a library name, not \"\"\n"},
        {"--count ''", "kaldo: --count needs a library name, not \"\"\n"},
        {"--count SFIGBASE ''", "kaldo: --count needs a figure number, not \"\"\n"},
        {"--count SFIGBASE 1 --place ''",
         "kaldo: --place needs K:L,R,C/L,R,C/L,R,C[/L,R,C], piece K from 1 to 7 on its cells, not \"\"\n"},
        {"--count SFIGBASE 1 --place 1:1,1,1/1,1,2/1,2,1 --place 2:1,1",
         "kaldo: --place needs K:L,R,C/L,R,C/L,R,C[/L,R,C], piece K from 1 to 7 on its cells, not \"2:1,1\"\n"},
        {"--count SFIGBASE --place 1:1,1,1/1,1,2/1,2,1",
         "kaldo: --place needs a figure number: --count NAME NUMBER --place ...\n"},
        {"--near SFIGBASE 1 --place 1:1,1,1/1,1,2/1,2,1", "kaldo: --place goes with --count, not --near\n"},
        {"--script ''", "kaldo: --script needs a file name, not \"\"\n"},
        {"--script keys.txt --screenshot ''", "kaldo: --screenshot needs a file name, not \"\"\n"},
        {"--script keys.txt --text ''", "kaldo: --text needs a file name, not \"\"\n"},
        // An option of another mode.
        {"--count SFIGBASE --format stl", "kaldo: --format goes with --export or --fit-test, not --count\n"},
        {"--count SFIGBASE --unit 20", "kaldo: --unit goes with --export or --fit-test, not --count\n"},
        {"--steps SFIGBASE 1 --format png", "kaldo: --format goes with --export or --fit-test, not --steps\n"},
        {"--near SFIGBASE 1 --size 20x20", "kaldo: --size goes with --script, --export or --steps, not --near\n"},
        {"--twins SFIGBASE --jobs 2", "kaldo: --jobs goes with --count or --near, not --twins\n"},
        {"--script keys.txt --jobs 2", "kaldo: --jobs goes with --count or --near, not --script\n"},
        {"--export SFIGBASE 1 --format stl --screenshot a.png",
         "kaldo: --screenshot goes with --script, not --export\n"},
        {"--out x.stl", "kaldo: --out goes with --export, --fit-test, --sheet, --animate, --booklet or --cards\n"},
        {"--sheet SFIGBASE --size 20x20", "kaldo: --size goes with --script, --export or --steps, not --sheet\n"},
        {"--sheet", "kaldo: --sheet needs a value (kaldo --help lists the options)\n"},
        // Two modes, or one option twice.
        {"--export SFIGBASE 1 --format stl --steps SFIGBASE 1", "kaldo: --export and --steps are two modes; give one\n"},
        {"--count SFIGBASE --batch SFIGBASE", "kaldo: --count and --batch are two modes; give one\n"},
        {"--script keys.txt --twins SFIGBASE", "kaldo: --script and --twins are two modes; give one\n"},
        {"--export SFIGBASE 1 --format stl --export SFIGBASE 2", "kaldo: --export is given twice\n"},
        {"--twins SFIGBASE --twins SFIGBASE", "kaldo: --twins is given twice\n"},
        {"--count SFIGBASE --jobs 2 --jobs 3", "kaldo: --jobs is given twice\n"},
        {"--export SFIGBASE 1 --format stl --format obj", "kaldo: --format is given twice\n"},
        {"--user-folder --user-folder", "kaldo: --user-folder is given twice\n"},
        // An option's name is never taken as a value.
        {"--export SFIGBASE --format stl", "kaldo: --export needs a library name and a figure number\n"},
        {"--export SFIGBASE 1 --out --format stl",
         "kaldo: --out needs a value (kaldo --help lists the options)\n"},
        {"--count --jobs 2", "kaldo: --count needs a value (kaldo --help lists the options)\n"},
        {"--twins --jobs 2", "kaldo: --twins needs one or more library names\n"},
        // A mode without the setting it needs.
        {"--export SFIGBASE 1 --unit 20", "kaldo: --export needs --format stl, 3mf, obj or png\n"},
    };
    // The library and the key script named in the cases really exist here, so a refusal cannot be
    // the result of a missing file.
    ScratchFolder folder;
    fs::copy_file(fs::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM", folder / "SFIGBASE.HTM");
    folder.write("keys.txt", "{Esc}\n");
    // Taken once, ahead of the first run, as the state that every refused command line must leave
    // behind.
    const std::set<std::string> before = filesIn(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out, err;
        // Standard input is empty, so a run that wrongly went on to read it would meet the end at
        // once instead of waiting for a key.
        EXPECT_EQ(runCommandLine(folder, c.args + std::string(" </dev/null"), out, err), 2);
        EXPECT_EQ(err, c.message);
        EXPECT_EQ(out, "");
        std::set<std::string> after = filesIn(folder.path());
        // These two names are not in the set taken before the first run, and they are no output
        // the cases are about, so they are dropped before the comparison.
        after.erase("stdout.txt");
        after.erase("stderr.txt");
        EXPECT_EQ(after, before);
        // Whatever a failing case did write is removed, so that the cases after it are again
        // compared with a clean folder.
        for (const std::string& name : after)
            if (!before.count(name)) fs::remove(folder / name);
    }
}

// A name with a line break, a control character or bytes that are no UTF-8 is shown escaped, so
// that each message stays one line of text. (The shell's printf makes the names.)
TEST(CommandLine, MessagesShowNamesOnOneLine) {
    // The exit code is part of each case because escaping applies to every kind of message:
    // refusals, failed reads and writes, and the report of a successful export.
    struct Case {
        const char* args;
        int code;
        const char* message;  // the whole of standard error
    };
    // Escapes are read twice. "\\n" in the arguments reaches printf as \n and becomes a real line
    // break, while "\\n" in the message is a backslash and an n, as the program prints it.
    // Likewise octal 377 is the byte shown as \xFF. The double quotes keep a name with a line
    // break one argument, and the break never stands last, since the shell strips trailing line
    // breaks from $(...).
    const Case cases[] = {
        {"\"$(printf -- '--bo\\ngus')\"", 2, "kaldo: unknown argument --bo\\ngus (kaldo --help lists the options)\n"},
        {"--export SFIGBASE 1 --format \"$(printf 'st\\tl\\377')\"", 2,
         "kaldo: --format is stl, 3mf, obj or png, not \"st\\tl\\xFF\"\n"},
        {"--count \"$(printf 'A\\nB')\"", 2, "kaldo: cannot read the library A\\nB.HTM: No such file or directory\n"},
        {"--batch \"$(printf 'A\\r\\033[2J')\"", 1, "kaldo: cannot read the library A\\r\\x1B[2J.HTM: No such file or directory\n"},
        {"--script \"$(printf 'k\\n\\377')\"", 2, "kaldo: cannot read the key script k\\n\\xFF\n"},
        {"--export SFIGBASE 1 --format stl --out \"$(printf 'x\\ny\\377.stl')\"", 0,
         "kaldo: x\\ny\\xFF.stl is ready: figure 1 of SFIGBASE.HTM, one solid\n"},
        {"--export SFIGBASE 1 --format stl --out \"$(printf 'no/such\\n.stl')\"", 1,
         "kaldo: cannot write no/such\\n.stl: No such file or directory\n"},
        {"--script keys.txt --screenshot \"$(printf 'no/such\\n.png')\"", 1, "kaldo: cannot write no/such\\n.png\n"},
    };
    ScratchFolder folder;
    fs::copy_file(fs::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM", folder / "SFIGBASE.HTM");
    folder.write("keys.txt", "{Esc}\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out, err;
        EXPECT_EQ(runCommandLine(folder, c.args + std::string(" </dev/null"), out, err), c.code);
        EXPECT_EQ(err, c.message);
    }
    // Escaping is for the message alone: the exported file carries the raw line break and the raw
    // byte in its name. The dot after \xFF also ends the hexadecimal escape in this literal.
    EXPECT_TRUE(fs::exists(folder / "x\ny\xFF.stl"));
}

// What the table reads from good command lines: the mode, its words, and each setting's value.
TEST(CommandLine, ReadsTheModeItsWordsAndItsSettings) {
    struct Case {
        std::vector<const char*> args;
        RunMode mode;
        std::vector<std::string> operands;
        std::vector<std::pair<OptionName, std::string>> values;  // the settings given
    };
    // The settings stand before the mode, after it and on both sides of it. Where --place comes
    // twice, the single value listed is the first one; the full list is checked after the loop.
    const Case cases[] = {
        {{}, RunMode::Window, {}, {}},
        {{"--user-folder"}, RunMode::Window, {}, {{OptionName::UserFolder, ""}}},
        {{"--steps", "L", "1", "2", "--size", "20x20"}, RunMode::Steps, {"L", "1", "2"}, {{OptionName::Size, "20x20"}}},
        {{"--steps", "L", "1"}, RunMode::Steps, {"L", "1"}, {}},
        {{"--twins", "A", "B", "C"}, RunMode::Twins, {"A", "B", "C"}, {}},
        {{"--jobs", "3", "--count", "L"}, RunMode::Count, {"L"}, {{OptionName::Jobs, "3"}}},
        {{"--place", "1:1,1,1/1,1,2/1,2,1", "--count", "L", "7", "--place", "2:1,1,1/1,1,2/1,1,3/1,2,1"},
         RunMode::Count,
         {"L", "7"},
         {{OptionName::Place, "1:1,1,1/1,1,2/1,2,1"}}},
        {{"--export", "L", "7", "--format", "3mf", "--solution", "2", "--unit", "20", "--gap", "0", "--out", "x"},
         RunMode::Export,
         {"L", "7"},
         {{OptionName::Format, "3mf"}, {OptionName::Solution, "2"}, {OptionName::Unit, "20"}, {OptionName::Gap, "0"},
          {OptionName::Out, "x"}}},
        {{"--script", "k.txt", "--text", "t.txt", "--screenshot", "s.png"},
         RunMode::Script,
         {"k.txt"},
         {{OptionName::Text, "t.txt"}, {OptionName::Screenshot, "s.png"}}},
    };
    for (const Case& c : cases) {
        // As for main(), the first word is the program's name, so the empty first case still
        // passes one argument.
        std::vector<const char*> argv{"kaldo"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine line;
        std::ostringstream out, err;
        // No value means that the line was accepted and the program is to go on. The reader's own
        // message is shown when that fails.
        EXPECT_EQ(readCommandLine(static_cast<int>(argv.size()), argv.data(), line, out, err), std::nullopt)
            << err.str();
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.operands, c.operands);
        // The mode's own option is given too, and nothing else.
        std::size_t given = 0;
        // Walking through all option numbers also finds options that were marked as given by
        // mistake. The --export case has five settings and its mode, so 6; the window mode has no
        // option of its own, so nothing is added there. A repeated --place counts once.
        for (std::size_t n = 0; n < kOptionCount; ++n) given += line.given(static_cast<OptionName>(n));
        EXPECT_EQ(given, c.values.size() + (c.mode == RunMode::Window ? 0 : 1));
        for (const auto& [name, value] : c.values) {
            EXPECT_TRUE(line.given(name));
            EXPECT_EQ(line.value(name), value);
        }
        // A good command line prints nothing on either stream.
        EXPECT_EQ(out.str() + err.str(), "");
    }
    // --place repeats: every value is kept, in order.
    const char* argv[] = {"kaldo", "--count", "L", "7", "--place", "1:1,1,1/1,1,2/1,2,1", "--place",
                          "2:1,1,1/1,1,2/1,1,3/1,2,1"};
    CommandLine line;
    std::ostringstream out, err;
    // The 8 counts the program's name as well and has to follow the array above.
    EXPECT_EQ(readCommandLine(8, argv, line, out, err), std::nullopt) << err.str();
    // The lists of repeated values are indexed by the option's number. Both values must be there,
    // the first given first.
    EXPECT_EQ(line.repeated[static_cast<std::size_t>(OptionName::Place)],
              (std::vector<std::string>{"1:1,1,1/1,1,2/1,2,1", "2:1,1,1/1,1,2/1,1,3/1,2,1"}));
}

// The settings of each mode are taken with it, in any order around the mode.
TEST(CommandLine, SettingsGoWithTheirModeWhereverTheyStand) {
    ScratchFolder folder;
    fs::copy_file(fs::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM", folder / "SFIGBASE.HTM");
    std::string out, err;
    // One setting stands before the mode and two behind its words. Without --out the file is named
    // after the library and the figure number, hence SFIGBASE-1.stl.
    EXPECT_EQ(runCommandLine(folder, "--format stl --unit 20 --export SFIGBASE 1 --gap 0", out, err), 0) << err;
    EXPECT_NE(err.find("SFIGBASE-1.stl is ready"), std::string::npos) << err;
    EXPECT_EQ(runCommandLine(folder, "--size 40x30 --steps SFIGBASE 1 2", out, err), 0) << err;
    // The name is made of the library, figure 1, solution 2 and the step, so it also shows that
    // the words after --steps were read in that order.
    EXPECT_TRUE(fs::exists(folder / "SFIGBASE-1-2-step1.png"));
    // Only the exit code matters here: it shows that --jobs is taken with --near even when it
    // comes first.
    EXPECT_EQ(runCommandLine(folder, "--jobs 1 --near SFIGBASE 1", out, err), 0) << err;
}

// --help and --version answer at once, whatever follows; an unknown argument before them is
// refused first.
TEST(CommandLine, HelpAndVersionAnswerAtOnce) {
    ScratchFolder folder;
    std::string help, out, err;
    // An ASSERT, because the text read here is what the later checks compare with and measure.
    ASSERT_EQ(runCommandLine(folder, "--help", help, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(help.rfind("Usage: kaldo                      open the window", 0), 0u) << help;
    // The words before --help would be refused on their own, as --format does not go with --count.
    // Exit code 0 and the same text show that the help is given before such rules are applied.
    EXPECT_EQ(runCommandLine(folder, "--count X --format stl --help", out, err), 0);
    EXPECT_EQ(out, help);
    // The unknown argument comes after --version and is never complained about; in the opposite
    // order, as in the next run, it is met first and ends the run with 2.
    EXPECT_EQ(runCommandLine(folder, "--version --bogus", out, err), 0);
    EXPECT_EQ(out.rfind("KALDO V", 0), 0u) << out;
    EXPECT_EQ(runCommandLine(folder, "--bogus --help", out, err), 2);
    EXPECT_EQ(err, "kaldo: unknown argument --bogus (kaldo --help lists the options)\n");
    // Every line of the usage fits 91 columns.
    std::size_t start = 0;
    // The distance from start to the line break is the length of the line without the break; the
    // next line begins one character further on.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 91u) << help.substr(start, end - start);
}

}  // namespace
}  // namespace kaldo::test
