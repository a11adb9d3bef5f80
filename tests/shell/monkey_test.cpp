// The whole program under random keys: seeded key scripts typed into a fresh program on the
// bundled and on hostile libraries. Every run must end by itself, answer every key in bounded
// time, keep the shared state within its invariants after every key, and leave every file it
// wrote readable. KALDO_MONKEY_SECONDS=N runs seeds for N seconds instead of the short form.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "HostileLibraries.h"
#include "TestSupport.h"
#include "library/OpenLibrary.h"
#include "library/LibraryFormat.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

// A random key script: menu keys, editor keys, answers and typed lines of any length, with and
// without "." and ",", Esc anywhere, and {Busy} keys for long work.
std::string randomScript(std::mt19937& rng, int keys, const std::vector<std::string>& libraries) {
    static const char* kNamed[] = {"{F1}", "{F2}", "{F3}", "{F4}", "{F5}", "{F6}", "{F7}", "{F8}", "{F9}", "{F10}",
                                   "{Home}", "{End}", "{Up}", "{Down}", "{Left}", "{Right}", "{PgUp}", "{PgDn}",
                                   "{Ins}", "{Del}", "{Esc}", "{Enter}", "{Backspace}", "{Tab}",
                                   "{Shift+F1}", "{Shift+F7}", "{Ctrl+Z}", "{Ctrl+Y}"};
    // The empty answer types a bare {Enter}, so prompts are also answered with nothing.
    static const char* kAnswers[] = {"Y", "y", "N", "n", "Q", "q", "A", "a", "1", "2", "3", "10", "yes", ""};
    std::uniform_int_distribution<int> pick(0, 99);
    // The program's first wait is the library prompt, and this {Enter} answers it with no name
    // typed.
    std::string out = "{Enter}";
    for (int i = 0; i < keys; ++i) {
        const int p = pick(rng);
        // The pick from 0 to 99 sets the mix: 45 in 100 named keys, 15 answers, 10 library names,
        // 10 typed lines, 5 {Busy} with a named key, 5 {Busy}{Esc} and 10 single characters.
        if (p < 45) {
            out += kNamed[rng() % std::size(kNamed)];
        } else if (p < 60) {
            out += std::string(kAnswers[rng() % std::size(kAnswers)]) + "{Enter}";
        } else if (p < 70) {
            out += libraries[rng() % libraries.size()] + "{Enter}";
        } else if (p < 80) {
            // Lengths run from 0 to 39; a length of 0 leaves only the {Enter}.
            const int length = static_cast<int>(rng() % 40);
            for (int k = 0; k < length; ++k) {
                const int c = static_cast<int>(rng() % 100);
                out += c < 5 ? '.' : c < 10 ? ',' : c < 15 ? ' ' : static_cast<char>('A' + rng() % 26);
            }
            out += "{Enter}";
        } else if (p < 85) {
            out += "{Busy}";
            out += kNamed[rng() % std::size(kNamed)];
        } else if (p < 90) {
            out += "{Busy}{Esc}";
        } else {
            // One character from '!' (33) to 'z' (122), typed without {Enter}, so it goes to
            // whatever is waiting at that moment.
            const char c = static_cast<char>('!' + rng() % 90);
            out += c == '{' ? 'x' : c;
        }
    }
    return out;
}

// A failed ASSERT here returns from this function only and the caller carries on. The failure
// stays recorded in gtest, and the test finds it with HasFailure() after the run.
void checkInvariants(const LoadedFigure& s, const OpenLibrary& library) {
    const Grid& g = s.grid;
    for (int a = 0; a < kGridSize; ++a)
        for (int b = 0; b < kGridSize; ++b) {
            // Layers 0 and 17 must stay empty on all three axes, so cubes may stand only at
            // indexes 1 to 16.
            ASSERT_EQ(g.at(0, a, b), 0);
            ASSERT_EQ(g.at(17, a, b), 0);
            ASSERT_EQ(g.at(a, 0, b), 0);
            ASSERT_EQ(g.at(a, 17, b), 0);
            ASSERT_EQ(g.at(a, b, 0), 0);
            ASSERT_EQ(g.at(a, b, 17), 0);
        }
    // Counts below zero are allowed here, while checkReadsBack asks for at least 0 levels in a
    // figure just loaded.
    for (int count : {s.levelCount, s.rowCount, s.columnCount}) {
        ASSERT_GE(count, -15);
        ASSERT_LE(count, 16);
    }
    ASSERT_LE(static_cast<int>(library.lastSearch()), static_cast<int>(LibraryStanding::BehindTheEnd));
}

// Every library or report reads back: each block loads into the grid within its bounds.
void checkReadsBack(const ScratchFolder& dir, const std::string& name) {
    // A second program with an empty key script; it is never run, and only its files and its
    // figure loader are used.
    TestProgram t("", dir.path());
    OpenFiles& files = t.console.files;
    ASSERT_TRUE(files.openForReading(kLibraryFile, name)) << name;
    std::string line;
    int blocks = 0;
    // The block limit ends the loop even if the reading never reaches the end of the file.
    while (!files.atEnd(kLibraryFile) && files.readLine(kLibraryFile, line) && blocks < 200000) {
        // This test has to come before the next one, because "/SOMAEND" also contains "/SOMA" and
        // would be loaded as a figure.
        if (line.find("/SOMAEND") != std::string::npos) break;
        if (line.find("/SOMA") == std::string::npos) continue;
        loadFigureBlock(t.program.text, t.program.keys, t.program.files.lines(kLibraryFile), t.program.figure, line);
        ++blocks;
        checkInvariants(t.program.figure, t.program.library);
        ASSERT_GE(t.program.figure.levelCount, 0);
    }
}

void checkBmp(const ScratchFolder& dir, const std::string& name) {
    const std::string bytes = dir.read(name);
    // An ASSERT, because the subtraction below is unsigned and would wrap round to a huge number
    // for a shorter file.
    ASSERT_GE(bytes.size(), 1078u) << name;
    EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    EXPECT_EQ((bytes.size() - 1078) % 228, 0u) << name;  // complete rows; an aborted export stops between rows
    // 59902 is 1078 + 258 * 228, so a complete picture has at most 258 rows.
    EXPECT_LE(bytes.size(), 59902u) << name;
    // Only whole rows are visited, so both reads stay inside the file even when the row check
    // above has failed. The first and last byte of each row, at offsets 0 and 227, must be 255.
    for (std::size_t row = 1078; row + 228 <= bytes.size(); row += 228) {
        ASSERT_EQ(static_cast<unsigned char>(bytes[row]), 255) << name;
        ASSERT_EQ(static_cast<unsigned char>(bytes[row + 227]), 255) << name;
    }
}

struct Outcome {
    std::size_t keys = 0;
    bool endedByItself = false;
};

// Plays one seeded script in a folder of its own, then checks every library, report and picture
// left there. The seed fixes the script, so a failing seed can be repeated with the same standard
// library.
Outcome runMonkey(unsigned seed, int keys) {
    ScratchFolder dir;
    std::vector<std::string> names = {"SFIGBASE", "NOSOL"};
    std::vector<std::pair<std::string, std::string>> originals;
    // The program works on copies, and the bytes are kept to compare with after the run.
    for (const char* lib : {"SFIGBASE.HTM", "NOSOL.HTM"}) {
        std::ifstream in(std::string(KALDO_SOURCE_DIR) + "/figures/" + lib, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        dir.write(lib, s.str());
        originals.emplace_back(lib, s.str());
    }
    for (const auto& h : test::hostileLibraries(false)) {
        dir.write(h.name + ".HTM", h.bytes);
        // Names go into the script without ".HTM", as they are typed at the prompt.
        names.push_back(h.name);
        originals.emplace_back(h.name + ".HTM", h.bytes);
    }
    std::mt19937 rng(seed);
    TestProgram t(randomScript(rng, keys, names), dir.path());
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double longest = 0;
    // Called from inside runProgram, so the locals it captures must outlive that call. Each
    // interval runs from one key to the next and so covers the work the earlier key caused; the
    // first one starts just before the run.
    t.display.beforeEachKey = [&] {
        checkInvariants(t.program.figure, t.program.library);
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    };
    Outcome outcome;
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
        // Set only when ProgramEnd arrives; a plain return from runProgram leaves it false, and
        // the test then fails for this seed.
        outcome.endedByItself = true;
    }
    // The files must be closed before the checks below open and read them.
    t.console.files.closeAll();
    outcome.keys = t.display.keysTyped();
    EXPECT_LT(longest, 60.0) << "seed " << seed << ": a key waited too long";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        std::string ext = entry.path().extension().string();
        // The extension is compared in upper case, so "x.bmp" is checked too. The cast matters
        // because toupper is undefined for negative char values.
        for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".HTM" || ext == ".HTB") checkReadsBack(dir, name);
        if (ext == ".BMP") checkBmp(dir, name);
    }
    // Libraries are only ever appended to.
    for (const auto& [name, bytes] : originals) EXPECT_EQ(dir.read(name).substr(0, bytes.size()), bytes) << name;
    return outcome;
}

TEST(Monkey, RandomKeysNeverHurtTheProgramOrItsFiles) {
    const char* budget = std::getenv("KALDO_MONKEY_SECONDS");
    // Unset, or text that is not a number, gives 0 and so the short form.
    const double seconds = budget ? std::atof(budget) : 0;
    const auto start = std::chrono::steady_clock::now();
    std::size_t keys = 0;
    unsigned runs = 0;
    for (unsigned seed = 1;; ++seed) {
        const Outcome o = runMonkey(seed, 250);
        ASSERT_TRUE(o.endedByItself) << "seed " << seed;
        // Catches failures recorded by the helpers, which do not stop this loop themselves, and
        // names the seed that caused them.
        if (HasFailure()) FAIL() << "seed " << seed;
        keys += o.keys;
        ++runs;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Tested after a complete run, so at least one seed is played and a time budget is overrun
        // by the rest of the last run. Without a budget, seeds 1 to 24 are played.
        if (seconds > 0 ? elapsed > seconds : seed >= 24) break;
    }
    std::cout << "[ monkey ] " << runs << " runs, " << keys << " keys typed\n";
}

}  // namespace
}  // namespace kaldo
