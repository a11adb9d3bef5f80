// Hostile libraries through the whole program: each is chosen, listed, loaded by number and by
// next figure, solved, shown, batch-solved, exported and saved back without a fault.
#include <gtest/gtest.h>

#include "HostileLibraries.h"
#include "TestSupport.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::TestProgram;

TEST(HostileLibraries, EveryKeyOnEveryHostileLibrary) {
    for (const auto& lib : test::hostileLibraries(false)) {
        SCOPED_TRACE(lib.name);
        ScratchFolder dir;
        dir.write(lib.name + ".HTM", lib.bytes);
        const std::string keys = lib.name + "{Enter}"
                                 "{F1}1{Enter}{F2}{F3}{F4}q{Enter}q{Enter}{Home}{End}"
                                 "{F7}{F2}{F7}{F2}{F7}{F7}{F4}q{Enter}"
                                 "{F1}2{Enter}{F2}{F8}{Enter}"
                                 "{F9}{Enter}{Enter}{F7}"
                                 "{F6}" + lib.name + "{Enter}"
                                 "{F7}{F8}A{Enter}"
                                 "{Esc}y{Enter}";
        TestProgram t(keys, dir.path());
        bool ended = false;
        try {
            runProgram(t.program);
        } catch (const ProgramEnd&) {
            ended = true;
        }
        t.console.files.closeAll();
        EXPECT_TRUE(ended);
        EXPECT_TRUE(t.display.usedUp());
        // The figure save appended to the library; everything before stays as it was.
        const std::string after = dir.read(lib.name + ".HTM");
        EXPECT_EQ(after.substr(0, lib.bytes.size()), lib.bytes);
        EXPECT_GT(after.size(), lib.bytes.size());
        // The batch report exists and starts with its head.
        EXPECT_EQ(dir.read(lib.name + ".HTB").substr(0, 40), " | BATCH Solutions to SOMA figures from ");
        for (int r = 0; r <= 16; ++r)
            for (int c = 0; c <= 17; ++c) {
                ASSERT_EQ(t.program.figure.grid.at(17, r, c), 0);
                ASSERT_EQ(t.program.figure.grid.at(r, 17, c), 0);
                ASSERT_EQ(t.program.figure.grid.at(r, c, 17), 0);
            }
    }
}

#ifdef KALDO_SANITIZED
constexpr int kManyFigures = 10000;  // the sanitizers make every figure some ten times slower
#else
constexpr int kManyFigures = 100000;
#endif

TEST(HostileLibraries, HundredThousandFiguresByNumberAndInBatch) {
    ScratchFolder dir;
    dir.write("MANY.HTM", test::manyFigures(kManyFigures));
    const std::string last = std::to_string(kManyFigures - 1);
    TestProgram t("MANY{Enter}{F1}" + last + "{Enter}{F7}{F6}MANY{Enter}", dir.path());
    try {
        runProgram(t.program);
    } catch (const ProgramEnd&) {
    }
    t.console.files.closeAll();
    EXPECT_TRUE(t.display.usedUp());
    EXPECT_EQ(t.program.figure.figureNumber, std::to_string(kManyFigures));
    const std::string report = dir.read("MANY.HTB");
    std::size_t blocks = 0;
    for (std::size_t at = report.find("/SOMA"); at != std::string::npos; at = report.find("/SOMA", at + 1)) ++blocks;
    EXPECT_EQ(blocks, static_cast<std::size_t>(kManyFigures));
}

}  // namespace
}  // namespace kaldo
