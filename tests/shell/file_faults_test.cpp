// Faults from outside the program, each tried on the program itself: a file-size limit, libraries
// that are devices or pipes, typed names that lead into other folders, figure numbers that look
// like paths, and SIGINT, SIGTERM and SIGKILL during long runs. None may hurt a file or make the
// program wait forever (every run has a time limit).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>
#include <thread>

#include "TestSupport.h"
#include "base/Cp437.h"

namespace kaldo {
namespace {

using test::ScratchFolder;
using test::readFile;

// Runs kaldo with `args` in `folder` (at most 60 s), its files limited to `fileSizeLimit` bytes.
int kaldo(const std::filesystem::path& folder, const std::string& args, rlim_t fileSizeLimit = 0) {
    return test::runLimited(folder, "timeout 60 '" KALDO_BINARY "' " + args + " >stdout.txt 2>stderr.txt",
                            fileSizeLimit);
}

// Runs the key script in `folder`; the final screen's text goes to end.txt.
int script(const std::filesystem::path& folder, const std::string& keys, rlim_t fileSizeLimit = 0) {
    std::ofstream(folder / "keys.txt", std::ios::binary) << keys;
    return kaldo(folder, "--script keys.txt --text end.txt", fileSizeLimit);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each file that was there before (the scripts' own files aside), and nothing else.
void expectOnly(const std::filesystem::path& folder, std::vector<std::string> expected) {
    for (const char* own : {"keys.txt", "end.txt", "stdout.txt", "stderr.txt"})
        if (std::filesystem::exists(folder / own)) expected.push_back(own);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The figure blocks of a bundled library: each from its tag line to its end line "---".
std::vector<std::string> blocksOf(const std::string& library) {
    std::vector<std::string> blocks;
    std::istringstream in(library);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("/SOMAEND", 0) == 0) break;
        if (line.rfind("/SOMA", 0) == 0) inside = true;
        if (inside) block += line + "\r\n";
        if (inside && line.rfind("---", 0) == 0) {
            blocks.push_back(block);
            block.clear();
            inside = false;
        }
    }
    return blocks;
}

std::string joinFirst(const std::vector<std::string>& blocks, std::size_t n) {
    std::string out = "a library made for the test\r\n";
    for (std::size_t i = 0; i < n; ++i) out += blocks[i % blocks.size()];
    return out;
}

// `count` small figures: 3 x 3 x 3 cubes numbered 1, 2, ..., about 60 bytes each.
std::string cubes(int count) {
    std::string out = "cubes\r\n";
    for (int i = 1; i <= count; ++i) out += "/SOMA" + std::to_string(i) + "\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    return out;
}

// The report of `library` under `name` made by a run without limits.
std::string fullReport(const std::string& name, const std::string& library) {
    ScratchFolder dir;
    dir.write(name + ".HTM", library);
    EXPECT_EQ(kaldo(dir.path(), "--batch " + name), 0);
    return dir.read(name + ".HTB");
}

// A file-size limit is a write that fails: the program lives on, and each writer handles it as a
// full disk.
TEST(FileFaults, FileSizeLimitIsAFailedWrite) {
    const std::string base = readFile(KALDO_SOURCE_DIR "/figures/SFIGBASE.HTM");
    ASSERT_GT(base.size(), 20000u);
    {
        SCOPED_TRACE("save appended to the library");
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", base);
        EXPECT_EQ(script(dir.path(), "{Enter}{F1}1{Enter}{F9}{Enter}{Enter}", base.size() + 26), 0);
        EXPECT_EQ(dir.read("SFIGBASE.HTM"), base);
        const std::string screen = dir.read("end.txt");
        EXPECT_NE(screen.find("File too large"), std::string::npos) << screen;
        EXPECT_NE(screen.find("Nothing was saved."), std::string::npos) << screen;
    }
    {
        SCOPED_TRACE("image");
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", base);
        EXPECT_EQ(script(dir.path(), "{Enter}{F1}1{Enter}{F8}{Enter}", 5000), 0);
        expectOnly(dir.path(), {"SFIGBASE.HTM"});
        const std::string screen = test::trimmedLines(dir.read("end.txt"));
        EXPECT_NE(screen.find("Cannot write the image 1.BMP:\nFile too large.\nThe unfinished file was removed.\n"),
                  std::string::npos)
            << screen;
    }
    const std::string library = cubes(200);
    const std::string full = fullReport("LIB", library);
    ASSERT_GT(full.size(), 10000u);
    {
        SCOPED_TRACE("batch key: the report is cut back to its last whole figure");
        ScratchFolder dir;
        dir.write("LIB.HTM", library);
        EXPECT_EQ(script(dir.path(), "LIB{Enter}{F6}LIB{Enter}", 5000), 0);
        const std::string report = dir.read("LIB.HTB");
        ASSERT_GT(report.size(), 2000u);
        EXPECT_LE(report.size(), 5000u);
        EXPECT_EQ(report, full.substr(0, report.size()));
        EXPECT_EQ(report.substr(report.size() - 4), "\r\n\r\n");  // a figure's empty end line
        const int figures = countOf(report, "/SOMA");
        const std::string screen = test::trimmedLines(dir.read("end.txt"));
        EXPECT_NE(screen.find("Cannot write the report LIB.HTB:\nFile too large.\nIt holds " +
                              std::to_string(figures) + " whole figures.\n"),
                  std::string::npos)
            << screen;
    }
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "command line over an earlier report" : "command line");
        ScratchFolder dir;
        dir.write("LIB.HTM", library);
        if (earlier) dir.write("LIB.HTB", "the earlier report\r\n");
        EXPECT_EQ(kaldo(dir.path(), "--batch LIB", 5000), 1);
        EXPECT_EQ(dir.read("stderr.txt"), earlier ? "kaldo: cannot write the report LIB.HTB: File too large; the "
                                                    "earlier LIB.HTB is unchanged\n"
                                                  : "kaldo: cannot write the report LIB.HTB: File too large; no "
                                                    "LIB.HTB was made\n");
        if (earlier) {
            EXPECT_EQ(dir.read("LIB.HTB"), "the earlier report\r\n");
        }
        expectOnly(dir.path(), earlier ? std::vector<std::string>{"LIB.HTM", "LIB.HTB"}
                                       : std::vector<std::string>{"LIB.HTM"});
    }
}

// A library name that is a pipe, a device or a folder is an unusable name at every prompt, and
// on the command line one line; opening never waits. Writing to a pipe without a reader fails at
// once.
TEST(FileFaults, DevicesAndPipesAreNeverReadAndNeverWaitedFor) {
    ScratchFolder dir;
    dir.write("SFIGBASE.HTM", cubes(200));
    ASSERT_EQ(mkfifo((dir / "PIPE.HTM").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "ZERO.HTM");
    std::filesystem::create_symlink("/dev/full", dir / "FULL.HTM");
    std::filesystem::create_directory(dir / "ADIR.HTM");
    for (const char* name : {"PIPE", "ZERO", "FULL", "ADIR"}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        for (const std::string& keys : {n + "{Enter}q{Enter}", "{Enter}{F10}" + n + "{Enter}q{Enter}",
                                        "{Enter}{F6}" + n + "{Enter}q{Enter}"}) {
            EXPECT_EQ(script(dir.path(), keys), 0) << keys;
            const std::string shown = "\n\nFile (" + n + ") NOT found:\n";
            EXPECT_EQ(test::trimmedLines(dir.read("end.txt")).substr(0, shown.size()), shown) << keys;
        }
        EXPECT_EQ(kaldo(dir.path(), "--batch " + n), 1);
        EXPECT_EQ(dir.read("stderr.txt"), "kaldo: " + n + ".HTM is not a regular file\n");
        EXPECT_FALSE(std::filesystem::exists(dir / (n + ".HTB")));
    }
    ASSERT_EQ(mkfifo((dir / "OUT.HTM").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "OUT.BMP").c_str(), 0600), 0);
    EXPECT_EQ(script(dir.path(), "{Enter}{F1}1{Enter}{F9}OUT{Enter}"), 0);
    EXPECT_NE(dir.read("end.txt").find("Cannot save to OUT.HTM:"), std::string::npos);
    EXPECT_EQ(script(dir.path(), "{Enter}{F1}1{Enter}{F8}OUT{Enter}"), 0);
    EXPECT_NE(dir.read("end.txt").find("Cannot write the image OUT.BMP:"), std::string::npos);
}

// One rule for every name typed at a prompt: it names a file in the current folder, or in
// another folder when it leads there ("sub/NAME", "/home/me/NAME"). A name with "." is asked for
// again, so ".." can never be typed. A report goes beside its library.
TEST(FileFaults, TypedNamesFollowOneRuleAtEveryPrompt) {
    ScratchFolder dir;
    const std::filesystem::path work = dir / "work", sub = work / "sub", other = dir / "other";
    std::filesystem::create_directories(sub);
    std::filesystem::create_directories(other);
    const std::string library = "head\r\n/SOMA1\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    std::ofstream(work / "SFIGBASE.HTM", std::ios::binary) << library;
    std::ofstream(sub / "LIB.HTM", std::ios::binary) << library;
    std::ofstream(other / "ABS.HTM", std::ios::binary) << library;
    const std::string abs = other.string();
    const std::string block = "/SOMA1\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    struct Case {
        std::string prompt;
        std::string keys;
        std::filesystem::path file;  // the file the keys write
        std::string starts;          // how it starts
    };
    const Case cases[] = {
        {"library prompt, into a folder", "sub/LIB{Enter}{F1}1{Enter}{F9}{Enter}{Enter}", sub / "LIB.HTM",
         library + block},
        {"library prompt, case-blind in that folder", "sub/lib{Enter}{F1}1{Enter}{F9}{Enter}{Enter}",
         sub / "LIB.HTM", library + block},
        {"library prompt, absolute", abs + "/ABS{Enter}{F1}1{Enter}{F9}{Enter}{Enter}", other / "ABS.HTM",
         library + block},
        {"F10", "{Enter}{F10}sub/LIB{Enter}{F1}1{Enter}{F9}{Enter}{Enter}", sub / "LIB.HTM", library + block},
        {"F6, into a folder", "{Enter}{F6}sub/LIB{Enter}", sub / "LIB.HTB",
         " | BATCH Solutions to SOMA figures from sub/LIB.HTM\r\n"},
        {"F6, absolute", "{Enter}{F6}" + abs + "/ABS{Enter}", other / "ABS.HTB",
         " | BATCH Solutions to SOMA figures from " + abs + "/ABS.HTM\r\n"},
        {"save name, into a folder", "{Enter}{F1}1{Enter}{F9}sub/SAVED{Enter}{Enter}", sub / "SAVED.HTM",
         "Solutions to SOMA figures from SFIGBASE.HTM\r\n"},
        {"save name, absolute", "{Enter}{F1}1{Enter}{F9}" + abs + "/SAVED{Enter}{Enter}", other / "SAVED.HTM",
         "Solutions to SOMA figures from SFIGBASE.HTM\r\n"},
        {"image name, into a folder", "{Enter}{F1}1{Enter}{F8}sub/IMG{Enter}", sub / "IMG.BMP", "BM"},
        {"image name, absolute", "{Enter}{F1}1{Enter}{F8}" + abs + "/IMG{Enter}", other / "IMG.BMP", "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        std::ofstream(sub / "LIB.HTM", std::ios::binary) << library;
        std::ofstream(other / "ABS.HTM", std::ios::binary) << library;
        EXPECT_EQ(script(work, c.keys), 0);
        const std::string written = readFile(c.file);
        EXPECT_EQ(written.substr(0, c.starts.size()), c.starts);
        if (c.starts == "BM") {
            EXPECT_EQ(written.size(), 59902u);
        }
        std::filesystem::remove(c.file);
    }
    // The command line: a report beside its library, in the library's own case, named as the
    // file it writes.
    std::ofstream(sub / "LIB.HTM", std::ios::binary) << library;
    EXPECT_EQ(kaldo(work, "--batch sub/lib"), 0);
    EXPECT_EQ(readFile(work / "stderr.txt").substr(0, 33), "kaldo: sub/LIB.HTB is ready: 1 fi");
    EXPECT_TRUE(std::filesystem::exists(sub / "LIB.HTB"));

    // ".." holds a dot: asked for again at every prompt, so nothing is written outside.
    const auto before = namesIn(dir.path());
    EXPECT_EQ(script(work, "{Enter}{F1}1{Enter}{F9}../OUT{Enter}q{Enter}{F8}../IMG{Enter}q{Enter}"
                           "{F10}../SFIGBASE{Enter}q{Enter}"),
              0);
    EXPECT_EQ(namesIn(dir.path()), before);
}

// A typed name that ends in "/" names a folder, not a file: F9 and F8 ask again, the library
// prompt (F6, F10) says NOT found; no hidden ".HTM", ".BMP" or ".HTB" is ever made in it.
TEST(FileFaults, ANameEndingInASlashIsRefusedAtEveryPrompt) {
    const std::string library = "head\r\n/SOMA1\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    const struct {
        const char* prompt;
        const char* keys;
        const char* shown;  // on the final screen
    } cases[] = {
        {"save name", "{Enter}{F1}1{Enter}{F9}sub/{Enter}", "Enter Filename to use (No extension):"},
        {"image name", "{Enter}{F1}1{Enter}{F8}sub/{Enter}", "Enter Filename to use (No extension):"},
        {"batch library", "{Enter}{F6}sub/{Enter}", "File (sub/) NOT found:"},
        {"library prompt", "{Enter}{F10}/{Enter}", "File (/) NOT found:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", library);
        std::filesystem::create_directory(dir / "sub");
        dir.write("sub/.HTM", library);  // what "sub/" + ".HTM" would read
        EXPECT_EQ(script(dir.path(), c.keys), 0);
        EXPECT_NE(dir.read("end.txt").find(c.shown), std::string::npos) << dir.read("end.txt");
        EXPECT_EQ(namesIn(dir / "sub"), std::vector<std::string>{".HTM"});
        EXPECT_EQ(dir.read("sub/.HTM"), library);
        expectOnly(dir.path(), {"SFIGBASE.HTM", "sub"});
    }
}

// A figure number comes from a file: as the default image name and in a batch of images it never
// leads out of the folder, whatever it holds.
TEST(FileFaults, FigureNumbersNeverLeadOutOfTheFolder) {
    ScratchFolder dir;
    const std::filesystem::path work = dir / "work";
    std::filesystem::create_directories(work / "sub");
    const std::string numbers[] = {"/", "..", "/kz13q", "\\x", "../../a", "sub/..", "/.."};
    std::string library = "figures with names like paths\r\n";
    for (const std::string& n : numbers) library += "/SOMA" + n + "\r\n/1/1\r\n---\r\n";
    std::ofstream(work / "LIB.HTM", std::ios::binary) << library;
    EXPECT_EQ(script(work, "LIB{Enter}{F7}{F8}A{Enter}"), 0);
    const std::vector<std::string> images = {"_.BMP", "...BMP", "_kz13q.BMP", "_x.BMP", ".._.._a.BMP", "sub_...BMP",
                                             "_...BMP"};
    for (const std::string& image : images) EXPECT_EQ(readFile(work / image).size(), 59902u) << image;
    std::vector<std::string> expected(images.begin(), images.end());
    expected.insert(expected.end(), {"LIB.HTM", "sub"});
    expectOnly(work, expected);
    EXPECT_EQ(namesIn(work / "sub"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"work"});
    EXPECT_FALSE(std::filesystem::exists("/kz13q.BMP"));

    // The default name offered for a single image, also after a number typed at F1 was not found.
    for (const std::string keys : {"LIB{Enter}{F1}../{Enter}{F8}{Enter}", "LIB{Enter}{F1}/../../a{Enter}{F8}{Enter}"}) {
        for (const auto& image : images) std::filesystem::remove(work / image);
        EXPECT_EQ(script(work, keys), 0);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"work"});
        EXPECT_EQ(namesIn(work / "sub"), std::vector<std::string>{});
    }
}

pid_t startKaldo(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KALDO_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KALDO_BINARY, argv.data());
        _exit(127);
    }
    return child;
}

// Waits until a file whose name starts with `prefix` holds more than `bytes` bytes.
bool waitForGrowth(const std::filesystem::path& folder, const std::string& prefix, std::uintmax_t bytes) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().filename().string().rfind(prefix, 0) == 0 && e.file_size(ec) > bytes && !ec) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int exitCode(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// SIGINT and SIGTERM during a long headless batch end it after the figure being solved: the
// command line leaves an earlier report as it was and says how many figures were done; F6 in a
// key script leaves its report ending with a whole figure. SIGKILL never leaves a cut report
// under the report's name.
TEST(FileFaults, SignalsEndALongBatchAtAFiguresEnd) {
    const std::vector<std::string> blocks = blocksOf(readFile(KALDO_SOURCE_DIR "/figures/NOSOL.HTM"));
    ASSERT_GE(blocks.size(), 10u);
    const std::vector<std::string>& crlf = blocks;
    const std::size_t many = 60000;  // far more than any run here reaches before its signal
    const std::string big = joinFirst(crlf, many);

    enum class Run { CommandLine, BatchKey, Images };
    struct Case {
        int signal;
        Run run;
        bool earlier;
    };
    const Case cases[] = {{SIGTERM, Run::CommandLine, true}, {SIGINT, Run::CommandLine, false},
                          {SIGTERM, Run::BatchKey, false},   {SIGINT, Run::BatchKey, false},
                          {SIGTERM, Run::Images, false},     {SIGKILL, Run::CommandLine, true}};
    for (const Case& c : cases) {
        const char* runs[] = {" --batch", " F6", " F8 batch"};
        SCOPED_TRACE(std::to_string(c.signal) + runs[static_cast<int>(c.run)] + (c.earlier ? " over an earlier report" : ""));
        ScratchFolder dir;
        dir.write("BIG.HTM", big);
        if (c.earlier) dir.write("BIG.HTB", "the earlier report\r\n");
        if (c.run == Run::BatchKey) dir.write("keys.txt", "BIG{Enter}{F6}BIG{Enter}");
        if (c.run == Run::Images) dir.write("keys.txt", "BIG{Enter}{F7}{F8}A{Enter}");
        const pid_t child = startKaldo(dir.path(), c.run == Run::CommandLine
                                                       ? std::vector<std::string>{"--batch", "BIG"}
                                                       : std::vector<std::string>{"--script", "keys.txt"});
        // The command line's report grows under a temporary name; F6 writes the report itself.
        const char* growing[] = {".BIG.HTB.", "BIG.HTB", "2.BMP"};
        const bool started = waitForGrowth(dir.path(), growing[static_cast<int>(c.run)], 1000);
        kill(child, c.signal);
        const int code = exitCode(child);
        ASSERT_TRUE(started);
        if (c.signal == SIGKILL) {
            EXPECT_EQ(code, 128 + SIGKILL);
            EXPECT_EQ(dir.read("BIG.HTB"), "the earlier report\r\n");
            continue;
        }
        EXPECT_EQ(code, 128 + c.signal);
        if (c.run == Run::CommandLine) {
            const std::string err = dir.read("stderr.txt");
            const std::string tail = c.earlier ? "; the earlier BIG.HTB is unchanged\n" : "; no BIG.HTB was made\n";
            const std::string lead = "kaldo: stopped after ";
            ASSERT_GT(err.size(), lead.size() + tail.size()) << err;
            EXPECT_EQ(err.substr(0, lead.size()), lead);
            EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
            EXPECT_TRUE(std::regex_match(err.substr(lead.size(), err.size() - lead.size() - tail.size()),
                                         std::regex("[0-9]+ figures")))
                << err;
            EXPECT_EQ(std::filesystem::exists(dir / "BIG.HTB"), c.earlier);
            if (c.earlier) {
                EXPECT_EQ(dir.read("BIG.HTB"), "the earlier report\r\n");
            }
            expectOnly(dir.path(), c.earlier ? std::vector<std::string>{"BIG.HTM", "BIG.HTB"}
                                             : std::vector<std::string>{"BIG.HTM"});
        } else if (c.run == Run::BatchKey) {
            // The report is the one a library of just the figures done gives.
            const std::string report = dir.read("BIG.HTB");
            const int done = countOf(report, "/SOMA");
            ASSERT_GT(done, 0);
            ASSERT_LT(static_cast<std::size_t>(done), many);
            EXPECT_EQ(report, fullReport("BIG", joinFirst(crlf, static_cast<std::size_t>(done))));
        } else {
            // Every image is whole.
            int images = 0;
            for (const std::string& name : namesIn(dir.path()))
                if (name.size() > 4 && name.substr(name.size() - 4) == ".BMP") {
                    ++images;
                    EXPECT_EQ(std::filesystem::file_size(dir / name), 59902u) << name;
                }
            EXPECT_GE(images, 2);
        }
    }
}

// Every other signal that ends a batch removes its temporary file first, and so does a second
// Ctrl+C; the program still ends as the signal says. A temporary file left by SIGKILL is removed
// by the next run that makes the same report, once it is a minute old and no run holds it.
TEST(FileFaults, NoSignalLeavesATemporaryFileBehind) {
    const std::vector<std::string> blocks = blocksOf(readFile(KALDO_SOURCE_DIR "/figures/NOSOL.HTM"));
    const std::string big = joinFirst(blocks, 60000);
    const struct {
        int signal;
        bool twice;
    } cases[] = {{SIGHUP, false}, {SIGUSR1, false}, {SIGUSR2, false},  // SIGQUIT would leave a core file
                 {SIGALRM, false}, {SIGINT, true},  {SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.twice ? " twice" : ""));
        ScratchFolder dir;
        dir.write("BIG.HTM", big);
        const pid_t child = startKaldo(dir.path(), {"--batch", "BIG"});
        const bool started = waitForGrowth(dir.path(), ".BIG.HTB.", 1000);
        kill(child, c.signal);
        if (c.twice) kill(child, c.signal);
        const int code = exitCode(child);
        ASSERT_TRUE(started);
        EXPECT_EQ(code, 128 + c.signal);
        expectOnly(dir.path(), {"BIG.HTM"});
    }

    ScratchFolder dir;
    dir.write("BIG.HTM", big);
    const pid_t child = startKaldo(dir.path(), {"--batch", "BIG"});
    const bool started = waitForGrowth(dir.path(), ".BIG.HTB.", 1000);
    kill(child, SIGKILL);
    exitCode(child);
    ASSERT_TRUE(started);
    std::filesystem::path left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".BIG.HTB.", 0) == 0) left = e.path();
    ASSERT_FALSE(left.empty());
    dir.write("BIG.HTM", joinFirst(blocks, 3));
    EXPECT_EQ(kaldo(dir.path(), "--batch BIG"), 0);
    EXPECT_TRUE(std::filesystem::exists(left)) << "a young one may be another run's";
    std::filesystem::last_write_time(left, std::filesystem::last_write_time(left) - std::chrono::minutes(2));
    EXPECT_EQ(kaldo(dir.path(), "--batch BIG"), 0);
    expectOnly(dir.path(), {"BIG.HTM", "BIG.HTB"});
}

// One rule for links at every writer: a name that is a link is written where the link leads,
// also when nothing is there yet, and the link stays a link; a link to a device writes the device
// (here /dev/full, whose error is told).
TEST(FileFaults, EveryWriterWritesWhereALinkLeads) {
    const std::string cube = "head\r\n/SOMA1\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    const struct {
        const char* writer;
        const char* link;      // the name the writer writes
        const char* keys;      // a key script, or
        const char* args;      // command-line arguments
        const char* holds;     // what the written file holds
    } cases[] = {
        {"F9", "T.HTM", "{Enter}{F1}1{Enter}{F9}T{Enter}{Enter}", nullptr, "/SOMA1\r\n/111/111/111"},
        {"F8", "T.BMP", "{Enter}{F1}1{Enter}{F8}T{Enter}", nullptr, "BM"},
        {"F6", "SFIGBASE.HTB", "{Enter}{F6}SFIGBASE{Enter}{Enter}", nullptr, " | BATCH"},
        {"{Shot}", "T.txt", "{Enter}{Shot T}", nullptr, "KALDO"},
        {"--batch", "SFIGBASE.HTB", nullptr, "--batch SFIGBASE", " | BATCH"},
        {"--solutions", "SFIGBASE-1.HTM", nullptr, "--solutions SFIGBASE 1", "The 240 distinct"},
    };
    for (const auto& c : cases) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(c.writer) + (there ? ", a link to a file" : ", a link to nothing yet"));
            ScratchFolder dir;
            dir.write("SFIGBASE.HTM", cube);
            std::filesystem::create_directory(dir / "real");
            if (there) dir.write("real/target", "old");
            std::filesystem::create_symlink("real/target", dir / c.link);
            const int code = c.keys ? script(dir.path(), c.keys) : kaldo(dir.path(), c.args);
            EXPECT_EQ(code, 0) << dir.read("stderr.txt");
            EXPECT_TRUE(std::filesystem::is_symlink(dir / c.link));
            const std::string written = dir.read("real/target");
            EXPECT_NE(written.find(c.holds), std::string::npos) << written.substr(0, 80);
            if (std::string(c.writer) == "F9") {
                // An existing file is appended to; a new one gets the head of a new library.
                EXPECT_EQ(written.rfind(there ? "old" : "Solutions to SOMA", 0), 0u) << written.substr(0, 80);
            }
            EXPECT_EQ(namesIn(dir / "real"), std::vector<std::string>{"target"});
        }
    }
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const char* args : {"--batch SFIGBASE", "--solutions SFIGBASE 1"}) {
        SCOPED_TRACE(args);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", cube);
        const bool batch = std::string(args).find("batch") != std::string::npos;
        std::filesystem::create_symlink("/dev/full", dir / (batch ? "SFIGBASE.HTB" : "SFIGBASE-1.HTM"));
        EXPECT_EQ(kaldo(dir.path(), args), 1);
        EXPECT_NE(dir.read("stderr.txt").find("No space left on device"), std::string::npos) << dir.read("stderr.txt");
    }
}

// Names outside ASCII: the screen lists and types them in code page 437, the disk holds them in
// UTF-8, and every prompt, message and file agrees; a character without a glyph shows as "?",
// which finds nothing.
TEST(FileFaults, NamesOutsideAsciiAreTheSameOnScreenAndOnDisk) {
    const std::string cube = "head\r\n/SOMA1\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
    const struct {
        const char* what;
        const char* keys;      // a key script (UTF-8), or
        const char* args;      // command-line arguments
        const char* shown;     // on the final screen, or on standard error
        const char* made;      // the file made, as the disk names it
    } cases[] = {
        {"listed at the prompt", "{F10}", nullptr, "café.HTM", nullptr},
        {"typed at the prompt", "café{Enter}{F1}1{Enter}", nullptr, "SOMA1 in café.HTM", nullptr},
        {"F9", "{Enter}{F1}1{Enter}{F9}né{Enter}{Enter}", nullptr, "Figure 1 saved to né.HTM.", "né.HTM"},
        {"F8", "{Enter}{F1}1{Enter}{F8}ü{Enter}", nullptr, "Image saved to ü.BMP.", "ü.BMP"},
        {"F6", "{Enter}{F6}café{Enter}", nullptr, nullptr, "café.HTB"},
        {"--batch", nullptr, "--batch café", "kaldo: café.HTB is ready: 1 figure", "café.HTB"},
        {"--solutions", nullptr, "--solutions café 1", "kaldo: café-1.HTM is ready: 240", "café-1.HTM"},
        {"--count", nullptr, "--count café", "1\t27\t11520\t240", nullptr},
        {"no glyph, listed", "{F10}", nullptr, "?" "?.HTM", nullptr},
        {"no glyph, typed back", "{F10}??{Enter}", nullptr, "File (?" "?) NOT found:", nullptr},
        {"no glyph, command line", nullptr, "--count 日本", "kaldo: cannot read the library ?" "?.HTM", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder dir;
        dir.write("SFIGBASE.HTM", cube);
        dir.write("café.HTM", cube);
        dir.write("日本.HTM", cube);
        const int code = c.keys ? script(dir.path(), c.keys) : kaldo(dir.path(), c.args);
        const bool refused = std::string(c.what).find("no glyph, c") == 0;
        EXPECT_EQ(code, refused ? 2 : 0) << dir.read("stderr.txt");
        if (c.shown) {
            const std::string where = c.keys ? dir.read("end.txt") : dir.read("stdout.txt") + dir.read("stderr.txt");
            EXPECT_NE(where.find(c.shown), std::string::npos) << where;
        }
        if (c.made) {
            EXPECT_TRUE(std::filesystem::exists(dir / c.made)) << c.made;
        }
        for (const std::string& name : namesIn(dir.path())) {
            std::size_t pos = 0;
            char32_t cp = 0;
            bool good = true;
            while (good && decodeUtf8(name, pos, cp)) good = cp != 0xFFFD;
            EXPECT_TRUE(good) << "a name that is not UTF-8: " << name;
        }
    }
}

// The command line names the files it reads and writes as they are on the disk.
TEST(FileFaults, CommandLineNamesTheFilesItReallyUses) {
    ScratchFolder dir;
    dir.write("NOSOL.HTM", cubes(200));
    dir.write("NOSOL.HTB", "an earlier report\r\n");
    EXPECT_EQ(kaldo(dir.path(), "--batch nosol"), 0);
    EXPECT_EQ(dir.read("stderr.txt").substr(0, 27), "kaldo: NOSOL.HTB is ready: ");
    EXPECT_NE(dir.read("NOSOL.HTB"), "an earlier report\r\n");
    expectOnly(dir.path(), {"NOSOL.HTM", "NOSOL.HTB"});
    EXPECT_EQ(kaldo(dir.path(), "--batch nosol.htm"), 0);
    EXPECT_EQ(dir.read("stderr.txt").substr(0, 27), "kaldo: NOSOL.HTB is ready: ");
}

// Started from its build folder, --user-folder finds the bundled libraries in the source tree.
TEST(FileFaults, UserFolderFromABuildFindsTheBundledLibraries) {
    ScratchFolder dir;
    dir.write("quit.txt", "q{Enter}");
    const std::string command = "HOME='" + dir.path().string() + "' KALDO_HOME= timeout 60 '" KALDO_BINARY
                                "' --user-folder --script '" + (dir / "quit.txt").string() + "' 2>'" +
                                (dir / "err.txt").string() + "'";
    EXPECT_EQ(test::runLimited(dir.path(), command, 0), 0);
    EXPECT_EQ(dir.read("err.txt"), "");
    EXPECT_EQ(dir.read("KALDO/SFIGBASE.HTM"), readFile(KALDO_SOURCE_DIR "/figures/SFIGBASE.HTM"));
    EXPECT_EQ(dir.read("KALDO/NOSOL.HTM"), readFile(KALDO_SOURCE_DIR "/figures/NOSOL.HTM"));
}

}  // namespace
}  // namespace kaldo
