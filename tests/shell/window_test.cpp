// The real window end to end: the kaldo binary under a virtual X server (Xvfb), driven by
// xdotool, its window grabbed with ImageMagick's import and compared pixel by pixel with the
// same screen rendered headless. Skipped when those tools are missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Palette.h"
#include "platform/ScaleDown.h"
#include "shell/MainLoop.h"

namespace kaldo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process, stopped (SIGTERM, then SIGKILL) when it goes out of scope.
class Child {
public:
    struct Options {
        std::filesystem::path folder = ".";
        std::filesystem::path output = "/dev/null";  // stdout and stderr
        std::vector<std::pair<std::string, std::string>> setEnv;
        std::vector<std::string> unsetEnv;
        int keepFd = -1;  // a descriptor the child inherits
    };

    Child(const std::vector<std::string>& argv, const Options& options) {
        pid_ = fork();
        if (pid_ != 0) return;
        // The child: its folder, its output, its environment, then the program.
        if (chdir(options.folder.c_str()) != 0) _exit(126);
        const int out = open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, STDIN_FILENO);
        if (options.keepFd >= 0) fcntl(options.keepFd, F_SETFD, 0);
        for (const auto& [name, value] : options.setEnv) setenv(name.c_str(), value.c_str(), 1);
        for (const auto& name : options.unsetEnv) unsetenv(name.c_str());
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool running() { return pid_ > 0 && !reap(WNOHANG); }

    // The exit code (-1 when killed by a signal), or nothing when it has not ended in time.
    std::optional<int> waitExit(Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        while (pid_ > 0 && !reap(WNOHANG)) {
            if (Clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return status_;
    }

    void stop() {
        if (pid_ <= 0 || reap(WNOHANG)) return;
        kill(pid_, SIGTERM);
        if (waitExit(2s)) return;
        kill(pid_, SIGKILL);
        reap(0);
    }

private:
    bool reap(int flags) {
        if (status_) return true;
        int status = 0;
        const pid_t got = waitpid(pid_, &status, flags);
        if (got != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Output of a shell command, or nothing when it fails.
std::optional<std::string> capture(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

// A virtual X server on a display number it picks itself (free even when tests run in parallel).
class VirtualScreen {
public:
    explicit VirtualScreen(const std::filesystem::path& log) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        Child::Options options;
        options.output = log;
        options.keepFd = fds[1];
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                 "1600x1200x24", "-nolisten", "tcp", "-noreset"},
                        options);
        close(fds[1]);
        std::string number;
        const auto deadline = Clock::now() + 10s;
        pollfd p{fds[0], POLLIN, 0};
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1) break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    // Empty when the server did not come up.
    const std::string& display() const { return display_; }
    // Runs an X client tool against this server.
    std::optional<std::string> run(const std::string& command) const {
        return capture("DISPLAY=" + display_ + " " + command);
    }

private:
    std::optional<Child> server_;
    std::string display_;
};

// A picture as 8-bit red, green, blue.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Reads a binary PPM (P6, maxval 255).
std::optional<Picture> readPpm(const std::string& bytes) {
    std::size_t pos = 0;
    auto token = [&]() -> std::string {
        for (;;) {
            while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        std::string t;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) t += bytes[pos++];
        return t;
    };
    if (token() != "P6") return std::nullopt;
    Picture p;
    p.width = std::atoi(token().c_str());
    p.height = std::atoi(token().c_str());
    if (token() != "255" || p.width <= 0 || p.height <= 0) return std::nullopt;
    ++pos;  // the single blank after the header
    const std::size_t size = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3;
    if (bytes.size() < pos + size) return std::nullopt;
    p.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                 bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
    return p;
}

// The screen the program shows after Enter at the library prompt, rendered headless.
std::vector<std::uint8_t> headlessScreenAfterEnter(const std::filesystem::path& folder) {
    ScriptDisplay display(test::script("{Enter}"), folder);
    Console console(display, folder);
    Program program(console);
    try {
        runProgram(program);
    } catch (const ProgramEnd&) {
    }
    console.files.closeAll();
    const Framebuffer& frame = console.renderedFrame();
    return {frame.data(), frame.data() + kScreenWidth * kScreenHeight};
}

// Compares a grab of the window with the expected screen drawn `scale` times at (left, top) in
// the VGA palette, black around it. Empty when every pixel matches.
std::string differences(const Picture& shot, const std::vector<std::uint8_t>& screen, int width, int height,
                        int scale, int left, int top) {
    if (shot.width != width || shot.height != height)
        return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height) + ", expected " +
               std::to_string(width) + "x" + std::to_string(height);
    long wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<std::uint8_t, 3> want{0, 0, 0};
            const int column = (x - left) / scale, row = (y - top) / scale;
            if (x >= left && y >= top && column < kScreenWidth && row < kScreenHeight)
                want = kVgaPalette[screen[static_cast<std::size_t>(row * kScreenWidth + column)]];
            const std::uint8_t* got = &shot.rgb[static_cast<std::size_t>(y * width + x) * 3];
            if (got[0] == want[0] && got[1] == want[1] && got[2] == want[2]) continue;
            if (wrong++ == 0) {
                char text[128];
                std::snprintf(text, sizeof text, "first at (%d,%d): got %02X%02X%02X, want %02X%02X%02X", x, y,
                              got[0], got[1], got[2], want[0], want[1], want[2]);
                first = text;
            }
        }
    }
    return wrong ? std::to_string(wrong) + " pixels differ, " + first : std::string();
}

// Compares a grab of a window smaller than the picture with the screen averaged down to
// (width x height) at (left, top), black around it. Empty when every pixel matches.
std::string scaledDownDifferences(const Picture& shot, const std::vector<std::uint8_t>& screen, int windowWidth,
                                  int windowHeight, int left, int top, int width, int height) {
    if (shot.width != windowWidth || shot.height != windowHeight)
        return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    std::array<std::uint32_t, 16> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = 0xFF000000u | std::uint32_t{kVgaPalette[i][0]} << 16 | std::uint32_t{kVgaPalette[i][1]} << 8 |
                     kVgaPalette[i][2];
    ScaleDown scale(palette);
    const std::vector<std::uint32_t>& small = scale.scale(screen.data(), width, height);
    long wrong = 0;
    for (int y = 0; y < windowHeight; ++y) {
        for (int x = 0; x < windowWidth; ++x) {
            std::uint32_t want = 0;
            if (x >= left && y >= top && x < left + width && y < top + height)
                want = small[static_cast<std::size_t>((y - top) * width + (x - left))] & 0xFFFFFFu;
            const std::uint8_t* got = &shot.rgb[static_cast<std::size_t>(y * windowWidth + x) * 3];
            wrong += (std::uint32_t{got[0]} << 16 | std::uint32_t{got[1]} << 8 | got[2]) != want;
        }
    }
    return wrong ? std::to_string(wrong) + " pixels differ from the averaged picture" : std::string();
}

// Compares a grab of a window where the picture fills (left, top, width x height) with the
// screen: black around it; inside, wherever the screen is of one colour around a pixel (its 3 x 3
// neighbours), the window shows that colour at the pixel's centre (the smoothing mixes colours
// only near their edges). Empty when every such pixel matches.
std::string filledDifferences(const Picture& shot, const std::vector<std::uint8_t>& screen, int windowWidth,
                              int windowHeight, int left, int top, int width, int height) {
    if (shot.width != windowWidth || shot.height != windowHeight)
        return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
    long wrong = 0, checked = 0;
    std::string first;
    auto at = [&](int x, int y) { return &shot.rgb[static_cast<std::size_t>(y * windowWidth + x) * 3]; };
    for (int y = 0; y < windowHeight; y += 3)
        for (int x = 0; x < windowWidth; x += 3)
            if (x < left || y < top || x >= left + width || y >= top + height) {
                const std::uint8_t* got = at(x, y);
                if (got[0] || got[1] || got[2]) ++wrong;
            }
    for (int row = 1; row + 1 < kScreenHeight; ++row) {
        for (int column = 1; column + 1 < kScreenWidth; ++column) {
            const std::uint8_t colour = screen[static_cast<std::size_t>(row * kScreenWidth + column)];
            bool even = true;
            for (int dy = -1; dy <= 1 && even; ++dy)
                for (int dx = -1; dx <= 1 && even; ++dx)
                    even = screen[static_cast<std::size_t>((row + dy) * kScreenWidth + column + dx)] == colour;
            if (!even) continue;
            const int x = left + static_cast<int>((column + 0.5) * width / kScreenWidth);
            const int y = top + static_cast<int>((row + 0.5) * height / kScreenHeight);
            const std::uint8_t* got = at(x, y);
            ++checked;
            bool same = true;
            for (int k = 0; k < 3; ++k) same = same && std::abs(int{got[k]} - int{kVgaPalette[colour][k]}) <= 2;
            if (!same && wrong++ == 0)
                first = "first at picture pixel (" + std::to_string(column) + "," + std::to_string(row) + ")";
        }
    }
    if (checked < 1000) return "only " + std::to_string(checked) + " pixels to check";
    return wrong ? std::to_string(wrong) + " pixels differ from the filled picture, " + first : std::string();
}

// The options that start kaldo in `folder` on the virtual screen. The desktop libraries under SDL
// (D-Bus, the GL driver) keep a few allocations for the life of the process: a leak check would
// report those, not ours.
Child::Options windowOptions(const VirtualScreen& x, const test::ScratchFolder& folder) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    return {.folder = folder.path(),
            .output = folder / "kaldo.txt",
            .setEnv = {{"DISPLAY", x.display()}, {"ASAN_OPTIONS", asanOptions}},
            .unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
            .keepFd = -1};
}

// Waits for the window of `kaldo`; its id, or empty with the reason in `why` ("skip: ..." when
// kaldo was built without its window).
std::string waitForWindow(const VirtualScreen& x, Child& kaldo, const test::ScratchFolder& folder, std::string& why) {
    for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
        if (!kaldo.running()) {
            const std::string out = readAll(folder / "kaldo.txt");
            why = out.find("built without a window") != std::string::npos
                      ? "skip: kaldo was built without its window (KALDO_WINDOW=OFF)"
                      : "kaldo ended before its window appeared: " + out;
            return {};
        }
        if (auto found = x.run("xdotool search --onlyvisible --name '^KALDO V1.00$'"))
            return found->substr(0, found->find('\n'));
        std::this_thread::sleep_for(100ms);
    }
    why = "no window titled \"KALDO V1.00\" appeared";
    return {};
}

// Keys sent before the program shows its first picture could reach a window not yet ready for
// them (a loaded machine, a sanitized build): waits until the window is no longer black. Without
// ImageMagick's import to look, a short pause has to do.
bool waitUntilDrawn(const VirtualScreen& x, const std::string& window, const test::ScratchFolder& folder) {
    if (!haveTool("import")) {
        std::this_thread::sleep_for(300ms);
        return true;
    }
    const std::string shotFile = (folder / "first.ppm").string();
    for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline;) {
        if (x.run("import -window " + window + " -depth 8 ppm:" + shotFile)) {
            if (auto shot = readPpm(readAll(shotFile)))
                if (std::any_of(shot->rgb.begin(), shot->rgb.end(), [](auto v) { return v != 0; })) return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

#define KALDO_WAIT_FOR_WINDOW(window, x, kaldo, folder)                  \
    std::string window;                                                  \
    {                                                                    \
        std::string why;                                                 \
        window = waitForWindow(x, kaldo, folder, why);                   \
        if (window.empty() && why.rfind("skip: ", 0) == 0) GTEST_SKIP() << why.substr(6); \
        ASSERT_FALSE(window.empty()) << why;                             \
    }

TEST(Window, WithoutADisplayItSaysSoInOneLineAndFails) {
    test::ScratchFolder folder;
    Child kaldo({KALDO_BINARY}, {.folder = folder.path(),
                                 .output = folder / "out.txt",
                                 .setEnv = {},
                                 .unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
                                 .keepFd = -1});
    const auto code = kaldo.waitExit(20s);
    ASSERT_TRUE(code) << "the program waited without a display";
    EXPECT_NE(*code, 0);
    const std::string out = readAll(folder / "out.txt");
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("window"), std::string::npos) << out;
    EXPECT_NE(out.find("--script"), std::string::npos) << out;
}

// Where SDL2 cannot be loaded (not installed, or a broken or too old copy first in the search
// path), the window says so in one line and the command-line modes work as ever.
TEST(Window, WithoutSdlTheWindowSaysSoAndTheCommandLineStillWorks) {
    test::ScratchFolder folder;
    std::filesystem::create_directory(folder / "broken");
    folder.write("broken/libSDL2-2.0.so.0", "");  // not a library at all
    struct Case {
        const char* what;
        std::filesystem::path libraries;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a broken library", folder / "broken", "cannot be loaded"},
        {"a library without SDL's functions", std::filesystem::path(KALDO_FAKE_SDL_DIR), "lacks SDL_"},
    };
    std::filesystem::copy_file(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "NOSOL.HTM", folder / "NOSOL.HTM");
    folder.write("keys.txt", "NOSOL{Enter}{F1}1{Enter}{F2}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = [&](std::vector<std::string> args) {
            args.insert(args.begin(), KALDO_BINARY);
            Child kaldo(args, {.folder = folder.path(),
                               .output = folder / "out.txt",
                               .setEnv = {{"LD_LIBRARY_PATH", c.libraries.string()}, {"DISPLAY", ":99"}},
                               .unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                               .keepFd = -1});
            const auto code = kaldo.waitExit(20s);
            return std::pair{code.value_or(-2), readAll(folder / "out.txt")};
        };
        const auto [windowCode, windowSays] = run({});
        if (windowSays.find("built without a window") != std::string::npos)
            GTEST_SKIP() << "kaldo was built without its window (KALDO_WINDOW=OFF)";
        EXPECT_EQ(windowCode, 1);
        EXPECT_EQ(std::count(windowSays.begin(), windowSays.end(), '\n'), 1) << windowSays;
        EXPECT_NE(windowSays.find("SDL2"), std::string::npos) << windowSays;
        EXPECT_NE(windowSays.find(c.says), std::string::npos) << windowSays;
        EXPECT_NE(windowSays.find("--script"), std::string::npos) << windowSays;

        EXPECT_EQ(run({"--version"}), std::pair(0, std::string("KALDO V1.00\n")));
        EXPECT_EQ(run({"--help"}).first, 0);
        EXPECT_EQ(run({"--batch", "NOSOL"}).first, 0);
        EXPECT_NE(folder.read("NOSOL.HTB").find("NOSOL.HTM"), std::string::npos);
        EXPECT_EQ(run({"--script", "keys.txt", "--text", "end.txt"}).first, 0);
        EXPECT_NE(folder.read("end.txt").find("NO SOLUTION"), std::string::npos) << folder.read("end.txt");
    }
}

TEST(Window, ShowsTheFrameScaledAndLetterboxedAndEndsAtTheQuitPrompt) {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!haveTool(tool))
            GTEST_SKIP() << tool << " is missing: the window test needs Xvfb, xdotool and ImageMagick "
                         << "(tools/install-deps.sh --test installs them)";

    test::ScratchFolder folder;
    std::filesystem::copy_file(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM",
                               folder / "SFIGBASE.HTM");
    const std::vector<std::uint8_t> screen = headlessScreenAfterEnter(folder.path());

    VirtualScreen x(folder / "xvfb.log");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start: " << readAll(folder / "xvfb.log");

    Child kaldo({KALDO_BINARY}, windowOptions(x, folder));
    ASSERT_TRUE(kaldo.started());
    KALDO_WAIT_FOR_WINDOW(window, x, kaldo, folder);

    const std::string shotFile = (folder / "shot.ppm").string();
    auto grab = [&]() -> std::optional<Picture> {
        if (!x.run("import -window " + window + " -depth 8 ppm:" + shotFile)) return std::nullopt;
        return readPpm(readAll(shotFile));
    };
    // Keys sent before the program shows its first picture could reach a window not yet ready
    // for them: wait for the library prompt to be drawn.
    bool drawn = false;
    for (const auto deadline = Clock::now() + 5s; !drawn && Clock::now() < deadline;) {
        if (auto shot = grab()) drawn = std::any_of(shot->rgb.begin(), shot->rgb.end(), [](auto v) { return v != 0; });
        if (!drawn) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(drawn) << "the window stayed black";

    // Grabs the window until it shows the expected picture; the last differences otherwise.
    auto expectShown = [&](int width, int height, int scale, int left, int top) {
        std::string problem = "no grab";
        for (const auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
            if (auto shot = grab()) {
                problem = differences(*shot, screen, width, height, scale, left, top);
                if (problem.empty()) return problem;
            }
            std::this_thread::sleep_for(100ms);
        }
        std::filesystem::copy_file(shotFile, "window_test_failed.ppm",
                                   std::filesystem::copy_options::overwrite_existing);
        return problem + " (grab kept as window_test_failed.ppm)";
    };

    ASSERT_TRUE(x.run("xdotool key --window " + window + " Return"));
    // The desktop has room for twice the picture, so the window opens at 1280 x 960.
    EXPECT_EQ(expectShown(1280, 960, 2, 0, 0), "");
    // Resized, the picture keeps the largest whole factor that fits, centred on black. (The
    // window goes to the corner first so that a grab of it is not cut by the screen's edge.)
    ASSERT_TRUE(x.run("xdotool windowmove --sync " + window + " 0 0"));
    ASSERT_TRUE(x.run("xdotool windowsize --sync " + window + " 1500 1100"));
    EXPECT_EQ(expectShown(1500, 1100, 2, 110, 70), "");
    ASSERT_TRUE(x.run("xdotool windowsize --sync " + window + " 1000 800"));
    EXPECT_EQ(expectShown(1000, 800, 1, 180, 160), "");

    // F11 fills the window (1000 x 750 here, from the picture enlarged twice), and again brings
    // back the whole factor.
    ASSERT_TRUE(x.run("xdotool key --window " + window + " F11"));
    std::string filled = "no grab";
    for (const auto deadline = Clock::now() + 5s; !filled.empty() && Clock::now() < deadline;) {
        if (auto shot = grab()) filled = filledDifferences(*shot, screen, 1000, 800, 0, 25, 1000, 750);
        if (!filled.empty()) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(filled, "");
    ASSERT_TRUE(x.run("xdotool key --window " + window + " F11"));
    EXPECT_EQ(expectShown(1000, 800, 1, 180, 160), "");

    // Smaller than the picture (a bare X server keeps no minimum size): averaged down to fit,
    // keeping its shape, with no pixel row dropped.
    ASSERT_TRUE(x.run("xdotool windowsize --sync " + window + " 500 380"));
    std::string small = "no grab";
    for (const auto deadline = Clock::now() + 5s; !small.empty() && Clock::now() < deadline;) {
        if (auto shot = grab()) small = scaledDownDifferences(*shot, screen, 500, 380, 0, 2, 500, 375);
        if (!small.empty()) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(small, "");

    // Alt+Enter fills the screen (here without a window manager: the window itself grows), and
    // again brings back the window as it was; the picture follows at once each time.
    ASSERT_TRUE(x.run("xdotool windowsize --sync " + window + " 1280 960"));
    EXPECT_EQ(expectShown(1280, 960, 2, 0, 0), "");
    ASSERT_TRUE(x.run("xdotool key --window " + window + " alt+Return"));
    EXPECT_EQ(expectShown(1600, 1200, 2, 160, 120), "");
    ASSERT_TRUE(x.run("xdotool key --window " + window + " alt+Return"));
    EXPECT_EQ(expectShown(1280, 960, 2, 0, 0), "");

    // Esc opens the quit prompt; "y" (typed text) and Enter end the program by itself.
    ASSERT_TRUE(x.run("xdotool key --window " + window + " Escape"));
    ASSERT_TRUE(x.run("xdotool key --window " + window + " y"));
    // The program may end (and its window go) between the press of Enter and its release, which
    // xdotool then reports as a failure: the exit code below is what counts.
    x.run("xdotool key --window " + window + " Return");
    const auto code = kaldo.waitExit(5s);
    ASSERT_TRUE(code) << "kaldo did not end after Esc, y, Enter";
    EXPECT_EQ(*code, 0) << readAll(folder / "kaldo.txt");
}

TEST(Window, KeysTypedInTheWindowWriteTheSameImageAsHeadless) {
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!haveTool(tool)) GTEST_SKIP() << tool << " is missing (tools/install-deps.sh --test installs it)";

    const auto library = std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM";
    // The same keys typed headless: Enter, F7, F2, F3, F8, Enter, Esc, y, Enter.
    test::ScratchFolder headless;
    std::filesystem::copy_file(library, headless / "SFIGBASE.HTM");
    ASSERT_EQ(test::runKaldo(headless.path(), "{Enter}{F7}{F2}{F3}{F8}{Enter}{Esc}y{Enter}"), 0);
    const std::string expected = headless.read("1.BMP");
    ASSERT_EQ(expected.size(), 59902u);

    test::ScratchFolder folder;
    std::filesystem::copy_file(library, folder / "SFIGBASE.HTM");
    VirtualScreen x(folder / "xvfb.log");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start: " << readAll(folder / "xvfb.log");
    Child kaldo({KALDO_BINARY}, windowOptions(x, folder));
    ASSERT_TRUE(kaldo.started());
    KALDO_WAIT_FOR_WINDOW(window, x, kaldo, folder);
    ASSERT_TRUE(waitUntilDrawn(x, window, folder)) << "the window stayed black";
    ASSERT_TRUE(x.run("xdotool key --window " + window + " --delay 50 Return F7 F2 F3 F8 Return"));
    // Esc is read between the rows of the image: send it only once the image is written.
    std::error_code ec;
    for (const auto deadline = Clock::now() + 10s;
         Clock::now() < deadline && std::filesystem::file_size(folder / "1.BMP", ec) != expected.size();)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(200ms);
    x.run("xdotool key --window " + window + " --delay 50 Escape y Return");
    const auto code = kaldo.waitExit(5s);
    ASSERT_TRUE(code) << "kaldo did not end after Esc, y, Enter";
    EXPECT_EQ(*code, 0) << readAll(folder / "kaldo.txt");
    EXPECT_TRUE(folder.read("1.BMP") == expected) << "the window wrote another image than the headless run";
}

TEST(Window, ClosedDuringABatchTheReportSoFarIsKept) {
    if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    std::string library = "many boxes\r\n";
    for (int i = 1; i <= 30000; ++i) library += "/SOMA" + std::to_string(i) + "\r\n/1111/1111\r\n/1111/1111\r\n/1111/1111\r\n---\r\n";
    test::ScratchFolder whole;
    whole.write("MANY.HTM", library);
    ASSERT_EQ(std::system(("cd '" + whole.path().string() + "' && '" KALDO_BINARY "' --batch MANY 2>/dev/null").c_str()), 0);
    const std::string complete = whole.read("MANY.HTB");

    test::ScratchFolder folder;
    folder.write("MANY.HTM", library);
    VirtualScreen x(folder / "xvfb.log");
    ASSERT_FALSE(x.display().empty());
    Child kaldo({KALDO_BINARY}, windowOptions(x, folder));
    ASSERT_TRUE(kaldo.started());
    KALDO_WAIT_FOR_WINDOW(window, x, kaldo, folder);
    ASSERT_TRUE(waitUntilDrawn(x, window, folder)) << "the window stayed black";
    ASSERT_TRUE(x.run("xdotool type --window " + window + " --delay 30 MANY"));
    ASSERT_TRUE(x.run("xdotool key --window " + window + " --delay 50 Return F6"));
    ASSERT_TRUE(x.run("xdotool type --window " + window + " --delay 30 MANY"));
    ASSERT_TRUE(x.run("xdotool key --window " + window + " Return"));
    std::error_code ec;
    for (const auto deadline = Clock::now() + 20s;
         Clock::now() < deadline && std::filesystem::file_size(folder / "MANY.HTB", ec) < 200000;)
        std::this_thread::sleep_for(20ms);
    ASSERT_GE(std::filesystem::file_size(folder / "MANY.HTB", ec), 200000u) << "the batch did not start";
    // Closing the window (the window system's close, as SIGTERM gives it) ends the program at once.
    kill(kaldo.pid(), SIGTERM);
    const auto code = kaldo.waitExit(5s);
    ASSERT_TRUE(code) << "kaldo did not end when its window was closed";
    EXPECT_EQ(*code, 0);
    const std::string partial = folder.read("MANY.HTB");
    EXPECT_LT(partial.size(), complete.size()) << "the batch had ended before the close";
    EXPECT_TRUE(complete.compare(0, partial.size(), partial) == 0) << "the report so far differs from the complete one";
    EXPECT_EQ(partial.substr(partial.size() - 4), "\r\n\r\n") << "the report stops inside a figure";
    EXPECT_EQ(folder.read("MANY.HTM"), library);
}

}  // namespace
}  // namespace kaldo

// The 3D screen in the window: the true-colour picture at the window's own size, the same as the
// headless run draws at that size; a drag with the mouse turns it; Esc gives back the 16-colour
// picture exactly as it was.
namespace kaldo {
namespace {

struct HeadlessRun {
    std::vector<std::uint8_t> frame;  // the 16-colour picture at the end
    RgbaPicture trueColour;           // the last true-colour picture drawn
};

HeadlessRun headlessRun(const std::filesystem::path& folder, const std::string& keys, PixelSize room) {
    ScriptDisplay display(test::script(keys), folder);
    display.setPictureRoom(room);
    Console console(display, folder);
    Program program(console);
    try {
        runProgram(program);
    } catch (const ProgramEnd&) {
    }
    console.files.closeAll();
    const Framebuffer& frame = console.renderedFrame();
    return {{frame.data(), frame.data() + kScreenWidth * kScreenHeight}, console.picture.trueColour().picture};
}

TEST(Window, TheThreeDScreenFillsTheWindowTurnsWithTheMouseAndEscGivesTheOldScreenBack) {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!haveTool(tool)) GTEST_SKIP() << tool << " is missing (tools/install-deps.sh --test installs it)";
    test::ScratchFolder folder;
    std::filesystem::copy_file(std::filesystem::path(KALDO_SOURCE_DIR) / "figures" / "SFIGBASE.HTM",
                               folder / "SFIGBASE.HTM");
    const HeadlessRun before = headlessRun(folder.path(), "{Enter}{F1}1{Enter}{F2}", {1280, 960});
    const HeadlessRun look = headlessRun(folder.path(), "{Enter}{F1}1{Enter}{F2}{Shift+F3}", {1280, 960});
    ASSERT_EQ(look.trueColour.width, 1280);

    VirtualScreen x(folder / "xvfb.log");
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start: " << readAll(folder / "xvfb.log");
    Child kaldo({KALDO_BINARY}, windowOptions(x, folder));
    ASSERT_TRUE(kaldo.started());
    KALDO_WAIT_FOR_WINDOW(window, x, kaldo, folder);
    ASSERT_TRUE(waitUntilDrawn(x, window, folder)) << "the window stayed black";
    const std::string shotFile = (folder / "shot.ppm").string();
    auto grab = [&]() -> std::optional<Picture> {
        if (!x.run("import -window " + window + " -depth 8 ppm:" + shotFile)) return std::nullopt;
        return readPpm(readAll(shotFile));
    };
    auto matchesLook = [&](const Picture& shot) {
        if (shot.width != look.trueColour.width || shot.height != look.trueColour.height) return false;
        for (std::size_t i = 0, n = static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height); i < n; ++i)
            for (std::size_t k = 0; k < 3; ++k)
                if (shot.rgb[i * 3 + k] != look.trueColour.pixels[i * 4 + k]) return false;
        return true;
    };
    ASSERT_TRUE(x.run("xdotool key --window " + window + " --delay 60 Return F1 1 Return F2 shift+F3"));
    bool shown = false;
    std::optional<Picture> first;
    for (const auto deadline = Clock::now() + 10s; !shown && Clock::now() < deadline;) {
        first = grab();
        shown = first && matchesLook(*first);
        if (!shown) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(shown) << "the window never showed the headless run's true-colour picture";

    // A drag across the picture turns the figure.
    ASSERT_TRUE(x.run("xdotool mousemove --window " + window + " 700 450 mousedown 1 mousemove_relative --sync 150 0 "
                      "mouseup 1"));
    bool turned = false;
    for (const auto deadline = Clock::now() + 5s; !turned && Clock::now() < deadline;) {
        if (auto shot = grab()) turned = shot->width == 1280 && shot->rgb != first->rgb;
        if (!turned) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(turned) << "a drag did not change the picture";

    ASSERT_TRUE(x.run("xdotool key --window " + window + " Escape"));
    std::string problem = "no grab";
    for (const auto deadline = Clock::now() + 5s; !problem.empty() && Clock::now() < deadline;) {
        if (auto shot = grab()) problem = differences(*shot, before.frame, 1280, 960, 2, 0, 0);
        if (!problem.empty()) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(problem, "") << "Esc did not give back the old screen";
    x.run("xdotool key --window " + window + " --delay 50 Escape y Return");
    const auto code = kaldo.waitExit(5s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
}

}  // namespace
}  // namespace kaldo
