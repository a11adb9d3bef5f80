#include "platform/ScriptDisplay.h"

#include "platform/ScreenDump.h"
#include "platform/StopSignals.h"

namespace kaldo {

ScriptDisplay::ScriptDisplay(KeyScript script, std::filesystem::path shotFolder)
    : script_(std::move(script)), shotFolder_(std::move(shotFolder)) {}

Key ScriptDisplay::waitKey(ScreenSource& screen) {
    // Asked to stop (SIGINT, SIGTERM): the action before this key has run to its end.
    if (const int signal = pendingStopSignal()) throw ProgramEnd{exitCodeForSignal(signal)};
    if (beforeEachKey) beforeEachKey();
    while (next_ < script_.items.size()) {
        const ScriptItem& item = script_.items[next_++];
        switch (item.kind) {
            case ScriptItem::Kind::Shot: {
                // While a true-colour picture is up, it is the shot, with the lines it says.
                if (const TrueColourScreen* shown = screen.trueColourScreen()) {
                    const RgbaPicture& p = shown->picture;
                    writeFile(shotFolder_ / (item.name + ".png"),
                              encodeRgbaPng(p.width, p.height,
                                            {reinterpret_cast<const char*>(p.pixels.data()), p.pixels.size()}));
                    std::string text;
                    for (const std::string& line : shown->lines) text += line + "\n";
                    writeFile(shotFolder_ / (item.name + ".txt"), text);
                    break;
                }
                const Framebuffer& frame = screen.renderedFrame();
                writeFile(shotFolder_ / (item.name + ".png"), encodePng(frame));
                writeFile(shotFolder_ / (item.name + ".txt"), textDump(screen.textLayer()));
                break;
            }
            case ScriptItem::Kind::Busy:
                break;
            case ScriptItem::Kind::Press:
                // The pointer reaches only a screen that takes it, as in a window.
                if (item.key.kind == Key::Kind::Pointer && !screen.trueColourScreen()) break;
                ++typed_;
                return item.key;
        }
    }
    throw ProgramEnd{0};
}

Key ScriptDisplay::pollKey(ScreenSource&) {
    if (next_ < script_.items.size() && script_.items[next_].kind == ScriptItem::Kind::Busy) {
        ++next_;
        if (next_ < script_.items.size() && script_.items[next_].kind == ScriptItem::Kind::Press) {
            ++typed_;
            return script_.items[next_++].key;
        }
    }
    return Key::none();
}

}  // namespace kaldo
