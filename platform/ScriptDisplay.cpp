#include "platform/ScriptDisplay.h"

#include "base/ShownName.h"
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
                // Both files or neither; one that cannot be written ends the run (exit code 1).
                // While a true-colour picture is up, it is the shot, with the lines it says.
                const std::filesystem::path png = shotFolder_ / (item.name + ".png");
                const std::filesystem::path text = shotFolder_ / (item.name + ".txt");
                std::string pngBytes, textBytes;
                if (const TrueColourScreen* shown = screen.trueColourScreen()) {
                    const RgbaPicture& p = shown->picture;
                    pngBytes = encodeRgbaPng(p.width, p.height,
                                             {reinterpret_cast<const char*>(p.pixels.data()), p.pixels.size()});
                    for (const std::string& line : shown->lines) textBytes += line + "\n";
                } else {
                    pngBytes = encodePng(screen.renderedFrame());
                    textBytes = textDump(screen.textLayer());
                }
                const bool pngWritten = writeFile(png, pngBytes);
                if (!pngWritten || !writeFile(text, textBytes)) {
                    std::error_code ec;
                    if (pngWritten) std::filesystem::remove(png, ec);
                    failure_ = "cannot write " + shownName(item.name + (pngWritten ? ".txt" : ".png"));
                    throw ProgramEnd{1};
                }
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
