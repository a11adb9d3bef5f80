#pragma once
// How the picture reaches a person and how keys arrive: a real window or a headless key script.
// Nothing above the platform layer knows which one runs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Framebuffer.h"
#include "platform/Key.h"
#include "platform/TextLayer.h"
#include "platform/TrueColourScreen.h"

namespace kaldo {

// What a display shows: the picture with every glyph rendered, and the text written into it.
class ScreenSource {
public:
    virtual const Framebuffer& renderedFrame() = 0;
    virtual const TextLayer& textLayer() const = 0;
    // The true-colour picture while a screen shows one (and takes the pointer), else null.
    virtual const TrueColourScreen* trueColourScreen() const { return nullptr; }

protected:
    ~ScreenSource() = default;
};

class Display {
public:
    virtual ~Display() = default;
    // The program waits for a key (or for the next key of a typed line). Shows the screen first.
    // Throws ProgramEnd when the window is closed or the key script is used up.
    virtual Key waitKey(ScreenSource& screen) = 0;
    // As waitKey, but returns no key when files arrive in the program's folder from outside it
    // meanwhile (the web page's upload, another tab's save), so that a list of the folder can be
    // drawn again. A display that sees no such arrivals waits for a key.
    virtual Key waitKeyOrFolderChange(ScreenSource& screen) { return waitKey(screen); }
    // Returns at once: the key already waiting, or none. May present the screen now and then so
    // that long work stays visible. Throws ProgramEnd when the window was closed.
    virtual Key pollKey(ScreenSource& screen) = 0;
    // Long work in progress: present the screen if the last presentation is older than a frame.
    virtual void keepAlive(ScreenSource& screen) = 0;
    // A file the program wrote was closed. A display that keeps the folder elsewhere (the web
    // page's browser storage) saves it now; the others have nothing to do.
    virtual void filesWritten() {}
    // The size at which a true-colour picture fills the display, in its own pixels.
    virtual PixelSize pictureRoom() const { return {1280, 720}; }
    // Shows the screen, then waits at most `milliseconds` for a key: none when the time ran out.
    // For animations; a display without real time (the key script) returns at once.
    virtual Key waitKeyFor(ScreenSource& screen, int /*milliseconds*/) { return pollKey(screen); }
    // Whether time passes as a person sees it: a key script's run has animations jump to their end.
    virtual bool realTime() const { return true; }
    // Whether the display keeps the folder elsewhere than on the disk (the web page); then the
    // room left there, or nothing when it is not known.
    virtual bool keepsFolderElsewhere() const { return false; }
    virtual std::optional<std::uintmax_t> roomElsewhere() { return std::nullopt; }
    // The keys that work on the screen shown, each with what it does ("F8 save the image"), in
    // the words of the screen's own key lines; empty when the screen names none. A display with a
    // place of its own for them (the web page's bar) shows them there; the others have nothing to do.
    virtual void keysNamed(std::span<const std::string> /*keys*/) {}
};

}  // namespace kaldo
