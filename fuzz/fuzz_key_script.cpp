// libFuzzer target for the key-script reader: any bytes either parse into keys, busy marks and
// shots, or give an error with a line number inside the text; a parsed script then types into a
// fresh program without a fault (shots are left out: they would write files).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/KeyScript.h"
#include "platform/ScriptDisplay.h"
#include "shell/Program.h"
#include "shell/MainLoop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kaldo::ScriptError error;
    auto script = kaldo::parseKeyScript(text, error);
    if (!script) {
        std::size_t lines = 1;
        for (char c : text) lines += c == '\n';
        if (error.line < 1 || static_cast<std::size_t>(error.line) > lines || error.message.empty()) std::abort();
        return 0;
    }
    for (const auto& item : script->items) {
        if (item.kind == kaldo::ScriptItem::Kind::Shot && item.name.empty()) std::abort();
        if (item.kind == kaldo::ScriptItem::Kind::Press && item.key.empty()) std::abort();
    }
    // Type the keys into a program whose folder holds no library: every library prompt fails,
    // which exercises the prompts and the line input without touching any file.
    std::erase_if(script->items, [](const kaldo::ScriptItem& i) { return i.kind == kaldo::ScriptItem::Kind::Shot; });
    if (script->items.size() > 400) script->items.resize(400);
    kaldo::ScriptDisplay display(std::move(*script), "/nonexistent-kaldo-fuzz");
    kaldo::Console console(display, "/nonexistent-kaldo-fuzz");
    kaldo::Program program(console);
    try {
        kaldo::runProgram(program);
    } catch (const kaldo::ProgramEnd&) {
    }
    return 0;
}
