// kaldo: the program's entry point. Without arguments it opens its window; --script runs it
// headless from a key script; --batch solves a library into its report without a window.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "batch/HeadlessBatch.h"
#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/ScreenDump.h"
#include "platform/ScriptDisplay.h"
#include "screen/Program.h"
#include "shell/MainLoop.h"
#include "shell/UserFolder.h"
#ifdef KALDO_HAVE_SDL
#include "platform/SdlDisplay.h"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: kaldo                      open the window (libraries in the current folder)\n"
    "       kaldo --script FILE [--screenshot OUT.png] [--text OUT.txt]\n"
    "                                  run headless, typing the keys of FILE\n"
    "       kaldo --batch NAME         solve NAME.HTM into NAME.HTB without a window\n"
    "       kaldo --user-folder        open the window in ~/KALDO (or $KALDO_HOME), made on\n"
    "                                  first start with copies of the bundled libraries\n"
    "       kaldo --help | --version\n";

[[maybe_unused]] int runWith(kaldo::Display& display) {
    kaldo::Console console(display);
    kaldo::Program program(console);
    try {
        kaldo::runProgram(program);
    } catch (const kaldo::ProgramEnd& end) {
        console.files().closeAll();
        return end.exitCode;
    }
    return 0;
}

int runScript(const std::string& scriptPath, const std::string& screenshot, const std::string& text) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::cerr << "kaldo: cannot read the key script " << scriptPath << "\n";
        return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    kaldo::ScriptError error;
    auto script = kaldo::parseKeyScript(buffer.str(), error);
    if (!script) {
        std::cerr << "kaldo: " << scriptPath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    kaldo::ScriptDisplay display(std::move(*script));
    kaldo::Console console(display);
    kaldo::Program program(console);
    int code = 0;
    try {
        kaldo::runProgram(program);
    } catch (const kaldo::ProgramEnd& end) {
        code = end.exitCode;
    }
    console.files().closeAll();
    if (!screenshot.empty() && !kaldo::writeFile(screenshot, kaldo::encodePng(console.renderedFrame()))) {
        std::cerr << "kaldo: cannot write " << screenshot << "\n";
        code = code ? code : 1;
    }
    if (!text.empty() && !kaldo::writeFile(text, kaldo::textDump(console.textLayer()))) {
        std::cerr << "kaldo: cannot write " << text << "\n";
        code = code ? code : 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, screenshot, text, batch;
    bool inUserFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::cerr << "kaldo: " << arg << " needs a value\n" << kUsage;
                std::exit(2);
            }
            into = argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << "KALDO V1.00\n";
            return 0;
        } else if (arg == "--script") {
            value(script);
        } else if (arg == "--screenshot") {
            value(screenshot);
        } else if (arg == "--text") {
            value(text);
        } else if (arg == "--user-folder") {
            inUserFolder = true;
        } else if (arg == "--batch") {
            value(batch);
        } else {
            std::cerr << "kaldo: unknown argument " << arg << "\n" << kUsage;
            return 2;
        }
    }
    if (inUserFolder) {
        std::string error;
        const std::filesystem::path folder = kaldo::userFolder();
        if (!kaldo::prepareUserFolder(folder, kaldo::bundledFolder(KALDO_DATA_DIR), error)) {
            std::cerr << "kaldo: " << error << "\n";
            return 1;
        }
        std::error_code ec;
        std::filesystem::current_path(folder, ec);
        if (ec) {
            std::cerr << "kaldo: cannot work in " << folder.string() << ": " << ec.message() << "\n";
            return 1;
        }
    }
    if (!batch.empty()) return kaldo::runHeadlessBatch(batch, std::cerr);
    if (!script.empty()) return runScript(script, screenshot, text);
    if (!screenshot.empty() || !text.empty()) {
        std::cerr << "kaldo: --screenshot and --text go with --script\n" << kUsage;
        return 2;
    }
#ifdef KALDO_HAVE_SDL
    std::string error;
    auto display = kaldo::SdlDisplay::open(error);
    if (!display) {
        std::cerr << "kaldo: cannot open a window (" << error
                  << "); run it headless with --script FILE, see --help\n";
        return 1;
    }
    return runWith(*display);
#else
    std::cerr << "kaldo: built without a window; run it headless with --script FILE, see --help\n";
    return 1;
#endif
}
