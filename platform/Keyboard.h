#pragma once
// The keys: waiting for one, polling, typed lines with their echo, and letting the display show
// long work now and then.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Display.h"
#include "platform/Key.h"
#include "platform/TextOutput.h"

namespace kaldo {

class Keyboard {
public:
    // Typed lines echo into `text`; the display presents `shown` while it waits.
    Keyboard(Display& display, ScreenSource& shown, TextOutput& text) : display_(display), shown_(shown), text_(text) {}

    Key pollKey();                 // at once: the waiting key or none
    Key waitKey();                 // waits for a key
    // Shows the screen, then waits at most `milliseconds` for a key: none when the time ran out.
    Key waitKeyFor(int milliseconds);
    void discardKeys();            // polls until no key is waiting
    // Writes the prompt (and "? " when asked), echoes the typed characters, Backspace removes the
    // last one, Enter ends. Returns the text without leading and trailing blanks. A line with a
    // comma is refused with "Redo from start" and the prompt again.
    std::string readLine(std::string_view prompt, bool question = false);
    // As readLine; an extended key pressed meanwhile is handed to `extended` (which may write
    // elsewhere on the screen: the cursor and the colour are put back, the typed text kept).
    std::string readLine(std::string_view prompt, const std::function<void(std::uint8_t scan)>& extended);
    long readInteger(std::string_view prompt, bool question = false);
    // As readLine, for a prompt under a list of the folder: gives up (nothing) when files arrive
    // in the folder while the line is typed, `typed` then holding what was typed so far. `typed`
    // is shown after the prompt first, as if typed again.
    std::optional<std::string> readLineWatchingFolder(std::string_view prompt, std::string& typed);
    // A line of free text: as readLine, commas taken as typed; a character typed that has no code
    // page 437 form is left out and `refused` called (it may write a line that says so, the cursor
    // put back where it was).
    std::string readText(std::string_view prompt, const std::function<void()>& refused);

    // Long work: lets the display show progress now and then. Cheap to call often.
    void keepAlive();
    // Whether time passes as a person sees it: a key script's run has animations jump to their end.
    bool realTime() const { return display_.realTime(); }
    // The keys that work on the screen now shown, each with what it does: the display hears of
    // them when they change (see Display::keysNamed).
    void nameKeys(std::vector<std::string> keys);
    const std::vector<std::string>& namedKeys() const { return named_; }

private:
    std::string readRawLine(std::string_view prompt, bool question);
    // Reads into `typed` (shown first) until Enter (true) or, when `watchFolder`, until files
    // arrive in the folder (false).
    bool readRawLineInto(std::string_view prompt, bool question, std::string& typed, bool watchFolder,
                         const std::function<void()>& refused = {},
                         const std::function<void(std::uint8_t)>& extended = {});

    Display& display_;
    ScreenSource& shown_;
    TextOutput& text_;
    unsigned keepAliveTicks_ = 0;
    std::vector<std::string> named_;
};

}  // namespace kaldo
