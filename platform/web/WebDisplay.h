#pragma once
// The web page: the picture goes to the page's canvas, keys come from its keyboard events, and
// every wait hands control back to the browser (the program is built with Asyncify, so a wait
// for a key sleeps until the page has one and costs no processor time meanwhile).
#include <cstdint>

#include "platform/Display.h"

namespace kaldo {

// How the page hands a key over: an extended key as kExtendedKey + its scan code, a control
// key (Enter, Esc, Backspace, Tab, Ctrl+Z, Ctrl+Y) as kControlKey + its character, anything else
// as the Unicode character typed.
inline constexpr int kExtendedKey = 0x1000000;
inline constexpr int kControlKey = 0x2000000;
// A pointer movement (only while a true-colour picture is up): kPointerKey + its action, then
// its two amounts, each + 32768 (platform/web/true_colour.js).
inline constexpr int kPointerKey = 0x3000000;
// The key a code of the page stands for; none for a character code page 437 lacks or for one
// that would type a control character.
Key keyFromPage(int code);

// Called first in main: the process as a desktop system starts it. (This emscripten starts with
// the umask 0777, which would make every new file unwritable.)
void prepareWebProcess();

class WebDisplay final : public Display {
public:
    WebDisplay();  // hands the palette to the page
    ~WebDisplay() override;  // tells the page the program has ended

    Key waitKey(ScreenSource& screen) override;
    Key waitKeyOrFolderChange(ScreenSource& screen) override;
    Key pollKey(ScreenSource& screen) override;
    void keepAlive(ScreenSource& screen) override;
    void filesWritten() override;
    Key waitKeyFor(ScreenSource& screen, int milliseconds) override;
    PixelSize pictureRoom() const override;
    bool keepsFolderElsewhere() const override { return true; }
    std::optional<std::uintmax_t> roomElsewhere() override;  // the browser's storage estimate
    void keysNamed(std::span<const std::string> keys) override;  // to the page's bar

private:
    Key takePageKey();
    void present(ScreenSource& screen);
    bool stale() const;
    Key waitFor(ScreenSource& screen, bool folderToo);

    double lastPresentMs_ = 0;
    bool trueColourShown_ = false;
    unsigned long trueColourVersion_ = 0;
};

}  // namespace kaldo
