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
                const Framebuffer& frame = screen.renderedFrame();
                writeFile(shotFolder_ / (item.name + ".png"), encodePng(frame));
                writeFile(shotFolder_ / (item.name + ".txt"), textDump(screen.textLayer()));
                break;
            }
            case ScriptItem::Kind::Busy:
                break;
            case ScriptItem::Kind::Press:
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
