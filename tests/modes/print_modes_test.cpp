// kaldo --export and kaldo --steps as whole processes: a table of command lines with their exit
// codes, messages and files; the files read back (admesh for STL, Savitar for 3MF, the PNG's
// size); nothing half-written when a file cannot be made.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PngPixels.h"
#include "TestSupport.h"
#include "model/Figure.h"
#include "modes/PrintModes.h"
#include "render/Camera.h"

namespace kaldo::test {
namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. The code stays -1 unless the process exited by itself,
// and no table here expects -1, so a run that was killed cannot pass for an expected failure.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs kaldo through the shell with the folder as its working directory, so relative names in
// args, and the names kaldo picks itself, land there. args is split into words by the shell.
// environment goes straight in front of the quoted binary and so must end in a space, as
// "LD_LIBRARY_PATH=lib " does. Input comes from /dev/null, so a run that reads it meets the end at
// once and does not wait for a terminal.
Outcome kaldoIn(const fs::path& folder, const std::string& args, const std::string& environment = "") {
    const std::string command = "cd '" + folder.string() + "' && " + environment + "'" KALDO_BINARY "' " + args +
                                " >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    Outcome run;
    // std::system returns a wait status, not an exit code; the code has to be unpacked, and has a
    // meaning only when the process exited.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(folder / "stdout.txt");
    run.err = readFile(folder / "stderr.txt");
    // Both captures lie in the folder the tests list afterwards; left there, they would show up in
    // madeFiles as files kaldo had made.
    fs::remove(folder / "stdout.txt");
    fs::remove(folder / "stderr.txt");
    return run;
}

// Gives all that a command printed, errors included, and drops its exit code. A tool that is
// missing or fails is therefore noticed by the text the caller looks for not being there, and the
// caller prints the whole output to show why.
std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // A line longer than the buffer arrives in several pieces, which the loop joins again without
    // loss.
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}

// The files of a folder but the libraries.
std::vector<std::string> madeFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "SFIGBASE.HTM" && name != "NOSOL.HTM") names.push_back(name);
    }
    // A directory is listed in no set order, and the tests compare whole vectors, so the expected
    // lists must be sorted by byte too. '-' comes before '.', which is why SFIGBASE-1-1-plate2.stl
    // stands ahead of SFIGBASE-1-1.stl.
    std::sort(names.begin(), names.end());
    return names;
}

// Every test gets its own fixture object, and with it a folder holding copies of the two
// libraries. The tests link to them and aim output at them, which must not reach the ones in the
// source tree.
class PrintModes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* library : {"SFIGBASE.HTM", "NOSOL.HTM"})
            fs::copy_file(fs::path(KALDO_SOURCE_DIR) / "figures" / library, folder.path() / library);
    }
    ScratchFolder folder;
};

TEST_F(PrintModes, CommandLinesTheirExitCodesMessagesAndFiles) {
    struct Case {
        const char* args;
        // 0 for files written. 2 when the request itself cannot be met: a wrong or misplaced
        // option, an unknown library or figure, a plate too small. 1 when the request was
        // understood but gave no file: no solution, a gap too fine for STL, a path that cannot be
        // written.
        int code;
        // Looked for anywhere in the line, so a row may give just the part that sets its case
        // apart.
        const char* message;               // a part of the one line on standard error
        // In the order madeFiles sorts them; empty for the rows that fail, which shows that a
        // refused run leaves nothing behind.
        std::vector<std::string> files;    // what the folder holds afterwards
    };
    // The rows imply a unit of 15 mm and a gap of 0.1 mm by default: piece 2 measures 3 × 15 - 2 ×
    // 0.1 = 44.8 mm. A gap of 4 is over a quarter of 15 (3.75), and so is the fit test's largest
    // for 3, 4.5. The STL limits match the spacing of 32-bit floats: 2^-16 = 0.0000153 from 128 to
    // 256, where a 180 mm plate ends, and 2^-12 = 0.000244 from 2048 to 4096, where three cubes of
    // 1000 mm end. The rows with 0.0000152 and 0.0000154 lie just either side of the first.
    const std::vector<Case> cases = {
        {"--export SFIGBASE 1 --format stl", 0, "SFIGBASE-1.stl is ready: figure 1 of SFIGBASE.HTM, one solid",
         {"SFIGBASE-1.stl"}},
        {"--export sfigbase 1 --solution 3 --format 3mf", 0,
         "SFIGBASE-1-3.3mf is ready: solution 3 of figure 1 of SFIGBASE.HTM, its pieces apart", {"SFIGBASE-1-3.3mf"}},
        {"--export SFIGBASE 1 --format obj --out mine.obj --unit 20 --gap 0", 0, "mine.obj is ready", {"mine.obj"}},
        {"--export SFIGBASE 1 --format png --size 320x200", 0, "SFIGBASE-1.png is ready", {"SFIGBASE-1.png"}},
        {"--steps SFIGBASE 1 2 --size 200x150", 0, "7 steps, each from above",
         {"SFIGBASE-1-2-step1.png", "SFIGBASE-1-2-step2.png", "SFIGBASE-1-2-step3.png", "SFIGBASE-1-2-step4.png",
          "SFIGBASE-1-2-step5.png", "SFIGBASE-1-2-step6.png", "SFIGBASE-1-2-step7.png"}},
        {"--export SFIGBASE 1 --solution 241 --format obj", 2, "has 240 distinct solutions, not 241", {}},
        {"--export SFIGBASE 99999 --format stl", 2, "there is no figure 99999 in SFIGBASE.HTM", {}},
        {"--export NOPE 1 --format stl", 2, "NOPE", {}},
        {"--export SFIGBASE 1", 2, "--export needs --format stl, 3mf, obj or png", {}},
        {"--export SFIGBASE", 2, "--export needs a library name and a figure number", {}},
        {"--export SFIGBASE 1 --format step", 2, "--format is stl, 3mf, obj or png, not \"step\"", {}},
        {"--export SFIGBASE 1 --format stl --gap 4", 2, "the gap must be at least 0 and under a quarter of the unit", {}},
        {"--export SFIGBASE 1 --format stl --unit 1e3", 2, "--unit needs millimetres such as 0.15", {}},
        {"--export SFIGBASE 1 --format stl --unit 0", 2, "the unit must be more than 0", {}},
        {"--export SFIGBASE 1 --format png --size 10x10", 2, "--size needs WIDTHxHEIGHT", {}},
        {"--export SFIGBASE 1 --solution 0 --format stl", 2, "--solution needs a number from 1", {}},
        {"--format stl", 2, "--format goes with --export", {}},
        {"--size 20x20", 2, "--size goes with --script, --export or --steps", {}},
        {"--script none.txt --size 20", 2, "--size needs WIDTHxHEIGHT, each 16 to 8192, not \"20\"", {}},
        {"--steps SFIGBASE 1 x", 2, "--steps needs a solution number from 1, not \"x\"", {}},
        {"--export NOSOL 1 --solution 1 --format stl", 1, "figure 1 of NOSOL.HTM has no solution", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --gap 0.000001", 1,
         "cannot write SFIGBASE-1-1.stl: a gap of 0.000001 mm is finer than an STL's numbers can hold at this size "
         "(0.0000153 mm); give 0 or at least that", {}},
        {"--export SFIGBASE 1 --format stl --unit 1000 --gap 0.0001", 1,
         "a gap of 0.0001 mm is finer than an STL's numbers can hold at this size (0.000244 mm)", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --gap 0.0000152", 1, "(0.0000153 mm)", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --gap 0.0000154", 0, "SFIGBASE-1-1.stl is ready",
         {"SFIGBASE-1-1.stl"}},
        {"--export SFIGBASE 1 --solution 1 --format obj --gap 0.000001", 0, "SFIGBASE-1-1.obj is ready",
         {"SFIGBASE-1-1.obj"}},
        {"--export SFIGBASE 1 --format stl --out no/such/folder/x.stl", 1, "cannot write no/such/folder/x.stl", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl", 0,
         "SFIGBASE-1-1.stl is ready: solution 1 of figure 1 of SFIGBASE.HTM, its pieces apart, lying flat on one "
         "plate of 180 \xc3\x97 180 mm", {"SFIGBASE-1-1.stl"}},
        {"--export SFIGBASE 1 --solution 1 --format 3mf --plate 100x100 --out p.3mf", 0,
         "p.3mf and p-plate2.3mf are ready: solution 1 of figure 1 of SFIGBASE.HTM, its pieces apart, lying flat on 2 "
         "plates of 100 \xc3\x97 100 mm (they do not fit on one)", {"p-plate2.3mf", "p.3mf"}},
        {"--export SFIGBASE 1 --solution 1 --format stl --plate 40x40", 2,
         "a plate of 40 \xc3\x97 40 mm is too small for piece 2 lying flat (44.8 \xc3\x97 29.8 mm); give a larger "
         "--plate or a smaller --unit", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --plate 80x50 --unit 10", 0, "lying flat on 2 plates of 80",
         {"SFIGBASE-1-1-plate2.stl", "SFIGBASE-1-1.stl"}},
        {"--export SFIGBASE 1 --solution 1 --format stl --plate 180", 2,
         "--plate needs WIDTHxDEPTH in millimetres such as 180x180, not \"180\"", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --plate 0x180", 2,
         "the plate must be more than 0 and at most 10000 mm each way", {}},
        {"--steps SFIGBASE 1 --plate 100x100", 2, "--plate goes with --export or --fit-test, not --steps", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --box", 0,
         "SFIGBASE-1-1.stl is ready: solution 1 of figure 1 of SFIGBASE.HTM, its pieces apart and the box, lying flat "
         "on one plate of 180 \xc3\x97 180 mm", {"SFIGBASE-1-1.stl"}},
        {"--export SFIGBASE 1 --format stl --box", 2, "--box goes with --solution and a format for printing", {}},
        {"--export SFIGBASE 1 --solution 1 --format png --box", 2, "--box goes with --solution and a format", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --wall 3", 2, "kaldo: --wall goes with --box", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --box --wall 0", 2,
         "the box's wall must be more than 0 and at most 100 mm", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --box --wall x", 2, "--wall needs millimetres such as 0.15", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --box --plate 48x48", 2,
         "a plate of 48 \xc3\x97 48 mm is too small for the box lying flat (49.2 \xc3\x97 49.2 mm)", {}},
        {"--export SFIGBASE 1 --solution 1 --format stl --box x", 2, "unknown argument x", {}},
        {"--fit-test --format stl", 0,
         "fit-test.stl is ready: a ring and a cube at each of 0.05, 0.1 and 0.15 mm (the colours of pieces 1, 2 and "
         "3), for the gap that fits", {"fit-test.stl"}},
        {"--fit-test --format 3mf --out t.3mf --unit 10 --gap 0.2", 0,
         "t.3mf is ready: a ring and a cube at each of 0.1, 0.2 and 0.3 mm", {"t.3mf"}},
        {"--fit-test --format png", 2, "--fit-test writes stl, 3mf or obj, not png", {}},
        {"--fit-test --format obj --gap 0", 2, "the fit test needs a gap of more than 0", {}},
        {"--fit-test --format obj --gap 3", 2, "(the fit test tries up to one and a half times the gap)", {}},
        {"--fit-test --format stl --plate 20x20", 2, "a plate of 20 \xc3\x97 20 mm is too small for Ring 0.05 mm", {}},
        {"--fit-test", 2, "--fit-test needs --format stl, 3mf, obj or png", {}},
        {"--fit-test --format stl --box", 2, "--box goes with --export, not --fit-test", {}},
        {"--fit-test SFIGBASE --format stl", 2, "unknown argument SFIGBASE", {}},
        // A figure without --solution is one solid as it stands, whatever the plate.
        {"--export SFIGBASE 1 --format stl --plate 10x10", 0, "SFIGBASE-1.stl is ready: figure 1 of SFIGBASE.HTM, one solid",
         {"SFIGBASE-1.stl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = kaldoIn(folder.path(), c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Exactly one line break: neither a second message nor a line left without its end.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(madeFiles(folder.path()), c.files);
        // The rows share one folder, so each must leave it as it found it, or its files would be
        // counted against the next row. The names were collected before the first removal, so
        // deleting does not disturb the listing.
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder.path() / f);
    }
}

// No mode that writes a file replaces the library it reads, under whatever name the output
// leads to it: the same name, another spelling, a link, a hard link.
TEST_F(PrintModes, TheLibraryBeingReadIsNeverWrittenOver) {
    struct Case {
        const char* link;  // made before the run: "" none, "soft NAME" or "hard NAME" to SFIGBASE.HTM
        const char* args;
        const char* output;
    };
    const Case cases[] = {
        {"", "--export SFIGBASE 1 --format stl --out SFIGBASE.HTM", "SFIGBASE.HTM"},
        {"", "--export SFIGBASE 1 --format png --out ./SFIGBASE.HTM", "./SFIGBASE.HTM"},
        {"soft COPY.HTM", "--export SFIGBASE 1 --format obj --out COPY.HTM", "COPY.HTM"},
        {"hard COPY.HTM", "--export SFIGBASE 1 --format stl --out COPY.HTM", "COPY.HTM"},
        {"soft SFIGBASE-1-2-step1.png", "--steps SFIGBASE 1 2 --size 64x48", "SFIGBASE-1-2-step1.png"},
        {"hard SFIGBASE-1.HTM", "--solutions SFIGBASE 1", "SFIGBASE-1.HTM"},
    };
    // Taken before any run. A write through a link would change these bytes even though the output
    // had another name.
    const std::string library = readFile(folder.path() / "SFIGBASE.HTM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string link = c.link;
        // For an empty link, find gives npos and adding 1 wraps to 0, so the name is empty and the
        // path is the folder itself. That is why the removal below is done only when there is a
        // link.
        const fs::path name = folder.path() / link.substr(link.find(' ') + 1);
        // The target is relative and is resolved from the folder the link lies in, so it means the
        // copy beside it.
        if (link.rfind("soft ", 0) == 0) fs::create_symlink("SFIGBASE.HTM", name);
        // A hard link is the same file under a second name, with no path to follow back to the
        // library; only comparing the identity of the two files can tell.
        if (link.rfind("hard ", 0) == 0) fs::create_hard_link(folder.path() / "SFIGBASE.HTM", name);
        const Outcome run = kaldoIn(folder.path(), c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, "kaldo: cannot write " + std::string(c.output) + ": it is the library being read\n");
        EXPECT_EQ(readFile(folder.path() / "SFIGBASE.HTM"), library);
        if (!link.empty()) fs::remove(name);
        // With the link gone the folder must be back to the libraries alone. For the steps row
        // this means that no later picture was made either, although only the first one's name led
        // to the library.
        EXPECT_EQ(madeFiles(folder.path()), std::vector<std::string>{});
    }
}

TEST_F(PrintModes, TheFilesReadBackInOtherTools) {
    ASSERT_EQ(kaldoIn(folder.path(), "--export SFIGBASE 1 --format stl --unit 20 --gap 0").code, 0);
    // With --exact, admesh checks the edges as they are and does not go on to mend the mesh, so
    // the figures it reports belong to the file as written.
    const std::string admesh = shell("admesh --exact '" + (folder.path() / "SFIGBASE-1.stl").string() + "'");
    EXPECT_NE(admesh.find("Volume   :  216000.000000"), std::string::npos) << admesh;  // 27 cubes of 20 mm
    EXPECT_NE(admesh.find("Max X =  60.000000"), std::string::npos) << admesh;
    EXPECT_NE(admesh.find("Backwards edges       :     0"), std::string::npos) << admesh;

    // The pieces of a solution lie flat within the plate: at most two cubes high (less the gap).
    ASSERT_EQ(kaldoIn(folder.path(), "--export SFIGBASE 1 --solution 1 --format stl --unit 20 --plate 200x150").code, 0);
    const std::string flat = shell("admesh --exact --normal-directions '" + (folder.path() / "SFIGBASE-1-1.stl").string() + "'");
    // Two cubes of 20 mm less 0.1 mm at each end are 39.8 mm. The nearest 32-bit float is a little
    // below that and prints as 39.799999, so the text to look for has to be that one.
    EXPECT_NE(flat.find("Max Z =  39.799999"), std::string::npos) << flat;
    EXPECT_NE(flat.find("Min Z =  0.000000"), std::string::npos) << flat;
    EXPECT_NE(flat.find("Backwards edges       :     0"), std::string::npos) << flat;
    // Reads the number after a label; std::stod skips the blanks before it and stops at the first
    // character that is no part of it. A label that is not found gives -1, which the lower bounds
    // below refuse.
    const auto reported = [&flat](const std::string& label) {
        const std::size_t at = flat.find(label);
        return at == std::string::npos ? -1.0 : std::stod(flat.substr(at + label.size()));
    };
    EXPECT_GE(reported("Min X = "), 0);
    EXPECT_LE(reported("Max X = "), 200);
    EXPECT_GE(reported("Min Y = "), 0);
    EXPECT_LE(reported("Max Y = "), 150);
    // The assembled cube is only 3 × 20 = 60 mm wide, so pieces that reach past 100 mm cannot
    // still be standing in their places within it.
    EXPECT_GT(reported("Max X = "), 100) << "laid out over the plate";
    fs::remove(folder.path() / "SFIGBASE-1-1.stl");

    ASSERT_EQ(kaldoIn(folder.path(), "--export SFIGBASE 1 --solution 1 --format 3mf").code, 0);
    // KALDO_SOURCE_DIR is a string literal that the compiler joins to its neighbours. The
    // interpreter is given by its full path, so another python3 that comes earlier in PATH is not
    // the one that runs.
    const std::string read = shell("/usr/bin/python3 '" KALDO_SOURCE_DIR "/tests/mesh/check_3mf.py' '" +
                                   (folder.path() / "SFIGBASE-1-1.3mf").string() + "'");
    // The tab after the number ends the name, so only the whole name counts as found.
    for (int piece = 1; piece <= 7; ++piece)
        EXPECT_NE(read.find("Piece " + std::to_string(piece) + "\t"), std::string::npos) << read;

    // The box goes with the pieces, and the fit test's rings and cubes are named by their clearance.
    ASSERT_EQ(kaldoIn(folder.path(), "--export SFIGBASE 1 --solution 1 --format 3mf --box --out boxed.3mf").code, 0);
    const std::string boxed = shell("/usr/bin/python3 '" KALDO_SOURCE_DIR "/tests/mesh/check_3mf.py' '" +
                                    (folder.path() / "boxed.3mf").string() + "'");
    // The last piece is looked for as well as the box: the box has to come in addition to the
    // pieces, not in place of one.
    EXPECT_NE(boxed.find("Piece 7\t"), std::string::npos) << boxed;
    EXPECT_NE(boxed.find("Box\t"), std::string::npos) << boxed;
    ASSERT_EQ(kaldoIn(folder.path(), "--fit-test --format 3mf").code, 0);
    const std::string fit = shell("/usr/bin/python3 '" KALDO_SOURCE_DIR "/tests/mesh/check_3mf.py' '" +
                                  (folder.path() / "fit-test.3mf").string() + "'");
    for (const char* name : {"Ring 0.05 mm\t", "Cube 0.05 mm\t", "Ring 0.1 mm\t", "Cube 0.1 mm\t", "Ring 0.15 mm\t",
                             "Cube 0.15 mm\t"})
        EXPECT_NE(fit.find(name), std::string::npos) << name << "\n" << fit;

    ASSERT_EQ(kaldoIn(folder.path(), "--export SFIGBASE 1 --format png --size 320x200").code, 0);
    const std::string png = readFile(folder.path() / "SFIGBASE-1.png");
    // A PNG starts with 8 bytes of signature, then the length and the type of its first chunk, 4
    // bytes each, then width and height. Both sizes thus lie within the first 24 bytes, and the
    // reads below need that many.
    ASSERT_GE(png.size(), 24u);
    // The signature's first byte is not a letter; the three after it spell the name.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads four bytes, highest first, as PNG stores its numbers: 00 00 01 40 is 256 + 64 = 320.
    // The casts matter where char is signed, since a byte from 0x80 up would otherwise turn
    // negative and spoil the bits above it.
    auto big = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(big(16), 320u);
    EXPECT_EQ(big(20), 200u);

    // A full-HD view is small enough to send: compressed, it reads back whole.
    ASSERT_EQ(kaldoIn(folder.path(), "--export SFIGBASE 1 --solution 1 --format png --size 1920x1080 --out hd.png").code, 0);
    const std::string hd = readFile(folder.path() / "hd.png");
    // At four bytes a pixel this view is 1920 × 1080 × 4 = 8294400 bytes, so the bound asks for
    // about a sixteenth of that or less and would fail if the pixels were stored as they are.
    EXPECT_LT(hd.size(), 500u * 1000u);
    const auto pixels = test::decodePng(hd);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 1920);
    EXPECT_EQ(pixels->height, 1080);
    EXPECT_NE(pixels->rgba.find_first_not_of(pixels->rgba[0]), std::string::npos) << "a picture, not one colour";
}

TEST_F(PrintModes, StepsGiveALinePerStepAndAPictureThatGrowsStepByStep) {
    // No solution number is given, so the first is taken, and the pictures carry a 1 after the
    // figure number.
    const Outcome run = kaldoIn(folder.path(), "--steps SFIGBASE 130 --size 160x120");
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    int n = 0;
    // Holds the pictures' whole contents, not their names: two steps that look the same would fall
    // together and leave fewer than seven.
    std::set<std::string> pictures;
    while (std::getline(lines, line)) {
        ++n;
        // The expected number comes from the count of lines so far, so a step left out, repeated
        // or out of order fails here. The whole line has to match, with the piece both as a digit
        // and as its letter.
        EXPECT_TRUE(std::regex_match(line, std::regex("Step " + std::to_string(n) + " of 7: piece ([1-7]) \\(([VLTZABP])\\), .*"))) << line;
        pictures.insert(readFile(folder.path() / ("SFIGBASE-130-1-step" + std::to_string(n) + ".png")));
    }
    EXPECT_EQ(n, 7);
    EXPECT_EQ(pictures.size(), 7u) << "each step draws something new";
    // The mushroom's one solution has no valid order: one step is said to need a hand.
    EXPECT_NE(run.out.find("held by hand"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("1 of them against the rules"), std::string::npos) << run.err;
}

// A picture larger than the memory left (a small address space here): one line and exit code 1,
// no file, for each mode that draws one.
TEST_F(PrintModes, APictureWithoutMemoryForItGivesOneLine) {
#ifdef KALDO_SANITIZED
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    for (const char* args : {"--steps SFIGBASE 1 --size 8192x8192", "--export SFIGBASE 1 --format png --size 8192x8192",
                             "--export SFIGBASE 1 --solution 2 --format png --size 8192x8192"}) {
        SCOPED_TRACE(args);
        // ulimit -v counts in units of 1024 bytes, so this leaves about 390 MiB of address space.
        // A picture of 8192 × 8192 takes 256 MiB of it at four bytes a pixel, before the program
        // and its libraries have had their share.
        const std::string command = "cd '" + folder.path().string() + "' && (ulimit -v 400000; '" KALDO_BINARY "' " +
                                    args + " >stdout.txt 2>stderr.txt)";
        const int status = std::system(command.c_str());
        // A run that ended in a crash would show either as a status that is no exit or as 128 plus
        // the signal's number, so neither can be taken for the exit code 1 below.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // \xc3\x97 is the multiplication sign in UTF-8. The space after it also ends the escape,
        // which would otherwise go on through any hexadecimal digit that followed.
        EXPECT_EQ(readFile(folder.path() / "stderr.txt"), "kaldo: not enough memory for an 8192 \xc3\x97 8192 picture\n");
        // The steps run, too, must find out before its first line: no step may be reported whose
        // picture was not made.
        EXPECT_EQ(readFile(folder.path() / "stdout.txt"), "");
        fs::remove(folder.path() / "stdout.txt");
        fs::remove(folder.path() / "stderr.txt");
        EXPECT_EQ(madeFiles(folder.path()), std::vector<std::string>{});
    }
}

// Standard output that is full or closed: the steps stop at the first line that cannot be
// written, with one line and exit code 1.
TEST_F(PrintModes, StepsToAFullOrClosedOutputGiveExitCode1) {
    // /dev/full can be opened but refuses every write as a full disk does; >&- starts the program
    // with no standard output at all. Standard error has its own redirection, so the message can
    // still be read.
    for (const char* redirect : {">/dev/full", ">&-"}) {
        SCOPED_TRACE(redirect);
        const std::string command = "cd '" + folder.path().string() + "' && '" KALDO_BINARY
                                    "' --steps SFIGBASE 1 --size 32x32 " + redirect + " 2>stderr.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(readFile(folder.path() / "stderr.txt"), "kaldo: cannot write the table of steps\n");
        fs::remove(folder.path() / "stderr.txt");
        // One picture and not seven: a step's picture is written before its line, and the failed
        // line ends the run before the second. This holds only if every line is really written out
        // at its step; one kept in a buffer would fail much later, or unnoticed.
        EXPECT_EQ(madeFiles(folder.path()), std::vector<std::string>{"SFIGBASE-1-1-step1.png"});
        for (const std::string& f : madeFiles(folder.path())) fs::remove(folder.path() / f);
    }
}

// SIGINT or SIGTERM in the middle of the steps: the run stops before the next picture, with a
// line for every picture written and one line saying how far it came.
TEST_F(PrintModes, ASignalStopsTheStepsWithALineForEveryPicture) {
    struct Case {
        const char* signal;
        // 128 plus the signal's number, as shells report it: 2 for INT gives 130, 15 for TERM
        // gives 143.
        int code;
    };
    for (const Case c : {Case{"INT", 130}, Case{"TERM", 143}}) {
        SCOPED_TRACE(c.signal);
        // The signal is sent once the first picture is there, and the large size gives the
        // remaining six enough work for it to arrive among them. A shell without job control
        // starts a background command with SIGINT ignored, so the INT case also needs kaldo to set
        // its own handling over what it inherits. wait hands on kaldo's exit code as that of the
        // whole command.
        const std::string command = "cd '" + folder.path().string() + "' && ('" KALDO_BINARY
                                    "' --steps SFIGBASE 1 --size 3000x3000 >steps.txt 2>stderr.txt & pid=$!; "
                                    "while [ ! -e SFIGBASE-1-1-step1.png ]; do sleep 0.01; done; kill -" +
                                    std::string(c.signal) + " $pid; wait $pid)";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        const std::string steps = readFile(folder.path() / "steps.txt");
        const std::string err = readFile(folder.path() / "stderr.txt");
        fs::remove(folder.path() / "steps.txt");
        fs::remove(folder.path() / "stderr.txt");
        const std::vector<std::string> pictures = madeFiles(folder.path());
        ASSERT_GE(pictures.size(), 1u);
        // With all seven pictures there the signal came too late, and the checks below would say
        // nothing about stopping.
        ASSERT_LT(pictures.size(), 7u) << "the steps ended before the signal";
        EXPECT_EQ(static_cast<std::size_t>(std::count(steps.begin(), steps.end(), '\n')), pictures.size()) << steps;
        // The last line of the table must belong to the last picture: with three pictures, the
        // final "Step " has to be the start of "Step 3 of 7: ".
        EXPECT_EQ(steps.rfind("Step " + std::to_string(pictures.size()) + " of 7: "), steps.rfind("Step ")) << steps;
        EXPECT_EQ(err, "kaldo: stopped after " + std::to_string(pictures.size()) + " of 7 steps\n");
        for (const std::string& f : pictures) fs::remove(folder.path() / f);
    }
}

// A libzip that is there but cannot be loaded (here a file of that name that is no library,
// found first) is named with the loader's reason, not called missing.
TEST_F(PrintModes, ALibzipThatCannotBeLoadedIsSaidWithTheReason) {
    fs::create_directory(folder / "lib");
    // Plain text under the library's file name, so the loader finds it by name and then fails on
    // what is in it.
    folder.write("lib/libzip.so.4", "not a shared library\n");
    const Outcome run = kaldoIn(folder.path(), "--export SFIGBASE 1 --solution 1 --format 3mf");
    ASSERT_EQ(run.code, 0) << run.err;  // the real one, found when LD_LIBRARY_PATH is not set
    // Another solution than in the run before, so its output has a name of its own and the last
    // check cannot be upset by the file that run wrote. The relative lib is looked up from the
    // folder, because kaldoIn changes into it first.
    const Outcome broken =
        kaldoIn(folder.path(), "--export SFIGBASE 1 --solution 2 --format 3mf", "LD_LIBRARY_PATH=lib ");
    EXPECT_EQ(broken.code, 1);
    EXPECT_EQ(broken.err.find("not installed"), std::string::npos) << broken.err;
    EXPECT_TRUE(std::regex_search(broken.err, std::regex("^kaldo: cannot write SFIGBASE-1-2\\.3mf: libzip cannot be "
                                                         "loaded \\(.*lib/libzip\\.so\\.4: .+\\); 3MF files need "
                                                         "the Debian package libzip4\n$")))
        << broken.err;
    EXPECT_FALSE(fs::exists(folder / "SFIGBASE-1-2.3mf"));
}

// Solids without a gap where cubes meet only along an edge: the file is written, and a second
// line warns of the edges four triangles share; with a gap, or for a picture, no warning.
TEST_F(PrintModes, NoGapAndCubesMeetingAlongAnEdgeGiveAWarningLine) {
    // Figure 1 is one layer with the rows 11., 1.1 and .11. The top right and bottom left squares
    // of four cells each hold two cubes placed corner to corner, which makes 2 edges. Figure 2 has
    // two layers, with one cube in the first row of the lower and one in the second row of the
    // upper, which makes 1. Each of the two cubes brings two faces to such an edge, hence four
    // triangles.
    folder.write("EDGE.HTM", "head\r\n/SOMA1\r\n/11.\r\n/1.1\r\n/.11\r\n---\r\n/SOMA2\r\n/1./..\r\n/../1.\r\n---\r\n"
                             "/SOMAEND\r\n");
    // The end that all the warnings share. The rows hold only the beginning, where the count and
    // the choice of "edges, each" or "edge," differ.
    const std::string warning = " by four triangles (not a manifold, which some slicers refuse); --gap parts them\n";
    const struct {
        const char* args;
        const char* warning;  // the second line, or nothing
    } cases[] = {
        {"--export EDGE 1 --format stl --gap 0", "kaldo: warning: without a gap, cubes meet only along 2 edges, each shared"},
        {"--export EDGE 1 --format obj --gap 0", "kaldo: warning: without a gap, cubes meet only along 2 edges, each shared"},
        {"--export EDGE 1 --format 3mf --gap 0", "kaldo: warning: without a gap, cubes meet only along 2 edges, each shared"},
        {"--export EDGE 2 --format stl --gap 0", "kaldo: warning: without a gap, cubes meet only along 1 edge, shared"},
        {"--export EDGE 1 --format stl", nullptr},
        {"--export EDGE 1 --format stl --gap 0.05", nullptr},
        {"--export EDGE 1 --format png --gap 0 --size 64x64", nullptr},
        {"--export SFIGBASE 1 --format stl --gap 0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome run = kaldoIn(folder.path(), c.args);
        EXPECT_EQ(run.code, 0);
        const std::size_t end = run.err.find('\n');
        ASSERT_NE(end, std::string::npos) << run.err;
        EXPECT_NE(run.err.substr(0, end).find(" is ready: "), std::string::npos) << run.err;
        // Everything after the first line is compared, so a row without a warning also proves that
        // nothing else was said. When the first line is the last, end + 1 is the length of the
        // text, and substr gives an empty string.
        EXPECT_EQ(run.err.substr(end + 1), c.warning ? std::string(c.warning) + warning : std::string()) << run.err;
        // madeFiles leaves out just the two copied libraries, so this one has to be spared by name
        // for the rows still to come.
        for (const std::string& f : madeFiles(folder.path()))
            if (f != "EDGE.HTM") fs::remove(folder.path() / f);
    }
}

// Pieces on two plates are two files: when the second cannot be written (a file-size limit that
// the first plate's file is under), neither takes its old file's place.
TEST_F(PrintModes, PlatesThatCannotAllBeWrittenLeaveEveryOldFileWhole) {
    const std::string command =
        "'" KALDO_BINARY "' --export SFIGBASE 1 --solution 1 --format stl --plate 100x100 --out x.stl 2>err.txt";
    // The first run has ample room, 1 MiB a file, and serves to measure the two files so that the
    // limit below can be set between them.
    ASSERT_EQ(runLimited(folder.path(), command, 1 << 20), 0);
    const std::size_t first = readFile(folder.path() / "x.stl").size(), second = readFile(folder.path() / "x-plate2.stl").size();
    // Half the sum, rounded down, is then at least the first size and below the second: the first
    // file fits and the second does not. Were the order the other way round, the run would fail on
    // the first plate and show nothing about the pair.
    ASSERT_LT(first, second) << "the second plate's file is the larger";
    // Each stream is a temporary, closed at the end of the statement, so the text is in the file
    // before kaldo runs.
    for (const char* name : {"x.stl", "x-plate2.stl"}) std::ofstream(folder.path() / name) << "the old file";
    EXPECT_EQ(runLimited(folder.path(), command, static_cast<rlim_t>((first + second) / 2)), 1);
    const std::string err = readFile(folder.path() / "err.txt");
    // This is the system's text for EFBIG. A write gets that error only if the process outlives
    // SIGXFSZ, which ends it by default.
    EXPECT_NE(err.find("cannot write x-plate2.stl: File too large"), std::string::npos) << err;
    // The first plate's file was within the limit, yet the old one is still here: no file may take
    // its place until all of them have been written.
    EXPECT_EQ(readFile(folder.path() / "x.stl"), "the old file");
    EXPECT_EQ(readFile(folder.path() / "x-plate2.stl"), "the old file");
    EXPECT_EQ(madeFiles(folder.path()), (std::vector<std::string>{"err.txt", "x-plate2.stl", "x.stl"}));
}

// A write that fails part way (a file-size limit, as a full disk) leaves the old file whole and
// no temporary file behind.
TEST_F(PrintModes, AFileThatCannotBeWrittenToItsEndLeavesTheOldOneWhole) {
    for (const char* format : {"stl", "3mf", "obj", "png"}) {
        SCOPED_TRACE(format);
        const std::string name = std::string("x.") + format;
        { std::ofstream(folder.path() / name) << "the old file"; }
        // The formats share one command line, and --size has an effect on the picture alone. The
        // limit of 3000 bytes has to stay below what each of the four would write, or that
        // format's run would succeed.
        const int code = runLimited(folder.path(),
                                    "'" KALDO_BINARY "' --export SFIGBASE 1 --solution 1 --format " + std::string(format) +
                                        " --out " + name + " --size 400x300 2>err.txt",
                                    3000);
        EXPECT_EQ(code, 1);
        const std::string err = readFile(folder.path() / "err.txt");
        EXPECT_NE(err.find("cannot write " + name + ": File too large"), std::string::npos) << err;
        EXPECT_EQ(readFile(folder.path() / name), "the old file");
        // err.txt comes from the command's own redirection. Any further name would be a partly
        // written file left lying about.
        EXPECT_EQ(madeFiles(folder.path()), (std::vector<std::string>{"err.txt", name}));
        fs::remove(folder.path() / name);
        fs::remove(folder.path() / "err.txt");
    }
}

// The 3D screen's files: the picture as seen, the figure as one solid, and for a solution its
// pieces apart, each named after the base; a name that cannot be written is said in the line.
TEST_F(PrintModes, TheShownFigureGivesItsPictureAndSolids) {
    // exportShownFigure is called within this process and takes relative names, so the test itself
    // has to be in the folder for them, and for admesh below.
    InFolder in(folder.path());
    Figure solved;
    setFigure(solved, {{"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}});
    const Camera camera = standardCamera(StandardView::Top);
    // The flag says that the figure is a solution, and it alone adds the two files of pieces; the
    // loose figure further down is given false and gets three files.
    EXPECT_EQ(exportShownFigure(solved.grid, true, camera, "cube"),
              "Written: cube.png, cube.stl, cube.obj, cube-pieces.3mf, cube-pieces.stl");
    EXPECT_EQ(madeFiles(folder.path()),
              (std::vector<std::string>{"cube-pieces.3mf", "cube-pieces.stl", "cube.obj", "cube.png", "cube.stl"}));
    const std::string admesh = shell("admesh --exact --normal-directions cube-pieces.stl");
    // Pieces that touched or shared faces would be counted together, so seven parts means that
    // each stands by itself.
    EXPECT_NE(admesh.find("Number of parts       :     7"), std::string::npos) << admesh;
    // The pieces lie flat for printing, at most two cubes high, not standing as in the cube.
    EXPECT_NE(admesh.find("Max Z =  29.799999"), std::string::npos) << admesh;
    for (const std::string& f : madeFiles(folder.path())) fs::remove(folder.path() / f);

    Figure loose;
    setFigure(loose, {{"99", "9."}});
    // Three cubes that are not divided into pieces, so there is nothing to lay out apart.
    EXPECT_EQ(exportShownFigure(loose.grid, false, camera, "loose"), "Written: loose.png, loose.stl, loose.obj");
    EXPECT_EQ(madeFiles(folder.path()), (std::vector<std::string>{"loose.obj", "loose.png", "loose.stl"}));
    const std::string line = exportShownFigure(loose.grid, false, camera, "no/such/folder/x");
    EXPECT_EQ(line.rfind("Nothing written: not no/such/folder/x.png: ", 0), 0u) << line;
    EXPECT_EQ(line.find('('), std::string::npos) << "the reason is not put in parentheses: " << line;
    // Frees the base "loose" again, so that the numbering below starts from a folder without
    // earlier exports.
    for (const std::string& f : madeFiles(folder.path())) fs::remove(folder.path() / f);

    // An earlier export stays: the next one takes the next free base, whichever of its names was taken.
    EXPECT_EQ(exportShownFigure(loose.grid, false, camera, "loose"), "Written: loose.png, loose.stl, loose.obj");
    EXPECT_EQ(exportShownFigure(loose.grid, false, camera, "loose"), "Written: loose-2.png, loose-2.stl, loose-2.obj");
    // The link leads nowhere, so a test that follows links would call the name free. It has to
    // count as taken, and being one of the base's names it rules out all of loose-3, although
    // loose-3.png is not there.
    fs::create_symlink("nowhere", folder.path() / "loose-3.obj");
    // Only the start is compared, as the flag is true here and more names may follow the
    // picture's.
    EXPECT_EQ(exportShownFigure(loose.grid, true, camera, "loose").rfind("Written: loose-4.png, ", 0), 0u);
    EXPECT_EQ(readFile(folder.path() / "loose.png").substr(1, 3), "PNG");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "loose-3.obj"));
}

// The 3D screen's files are named as --export names its own: the library, the figure number as
// loaded, the solution's number from the all-solutions screen, and "-3d".
TEST(ShownFigureBase, NamesTheLibraryTheFigureAndTheSolution) {
    struct Case {
        const char* library;
        const char* number;
        // 0 means that no solution was chosen, and the name then has no part for it.
        int solution;
        const char* base;
    };
    // A slash in the library's name stays, since it leads to the library's own folder, but one in
    // the figure number turns into an underscore: "../../e" gives ".._.._e", which cannot lead out
    // of that folder. An empty number becomes FIGURE. The byte 0x82 is é in the DOS code pages 437
    // and 850, and comes out as the UTF-8 pair c3 a9.
    const Case cases[] = {
        {"SFIGBASE", "1", 0, "SFIGBASE-1-3d"},
        {"SFIGBASE", "1", 240, "SFIGBASE-1-240-3d"},
        {"NOSOL", "1", 0, "NOSOL-1-3d"},
        {"sub/LIB", "1", 2, "sub/LIB-1-2-3d"},
        {"SFIGBASE", "../../e", 0, "SFIGBASE-.._.._e-3d"},
        {"SFIGBASE", "", 0, "SFIGBASE-FIGURE-3d"},
        {"CAF\x82", "1", 0, "CAF\xc3\xa9-1-3d"},
    };
    for (const Case& c : cases) EXPECT_EQ(shownFigureBase(c.library, c.number, c.solution), c.base) << c.library;
}

}  // namespace
}  // namespace kaldo::test
