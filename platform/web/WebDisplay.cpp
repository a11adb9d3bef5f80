#include "platform/web/WebDisplay.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <string>

#include "base/Cp437.h"
#include "platform/Palette.h"
#include "platform/Pointer.h"

// What the page provides (platform/web/kaldo_library.js). The waits are asynchronous: the
// program's stack is put aside while the browser runs, and taken up again when they return.
extern "C" {
void kaldo_page_start(const std::uint8_t* rgbPalette);
void kaldo_page_present(const std::uint8_t* pixels);
int kaldo_page_take_key();      // the next key of the page, or -1
int kaldo_page_take_folder_change();  // 1 when files arrived in the folder since last asked
void kaldo_page_wait_key();     // returns when the page has a key or files arrived (asynchronous)
void kaldo_page_yield();        // lets the browser show the picture and take keys (asynchronous)
void kaldo_page_wait_key_for(int milliseconds);  // a key or the time (asynchronous)
int kaldo_page_room();                             // width * 65536 + height, in device pixels
void kaldo_page_present_true_colour(const std::uint8_t* rgba, int width, int height);
void kaldo_page_hide_true_colour();
void kaldo_page_files_written();
double kaldo_page_storage_room();  // the bytes the browser's storage has left, or -1 when unknown
void kaldo_page_keys_named(const char* lines);  // one key a line, in UTF-8
void kaldo_page_ended();
}

namespace kaldo {

namespace {

// While the program works a picture is shown this often (40 a second), so that the time the
// browser takes between two of them still leaves more than 30 a second.
constexpr double kFrameMs = 25.0;

}  // namespace

Key keyFromPage(int code) {
    if (code >= kControlKey) {
        const int c = code - kControlKey;
        return c > 0 && c < 32 ? Key::character(static_cast<std::uint8_t>(c)) : Key::none();
    }
    if (code >= kExtendedKey) {
        const int scan = code - kExtendedKey;
        return scan > 0 && scan < 256 ? Key::extended(static_cast<std::uint8_t>(scan)) : Key::none();
    }
    if (code < 0) return Key::none();
    // Codes below 32 are glyphs too, but typed they would act as Enter, Esc or Backspace. A
    // character without a code page 437 form is the key that says so (a prompt of free text
    // refuses it aloud; every other wait passes over it).
    const int c = cp437Of(static_cast<char32_t>(code));
    if (c < 0) return Key::extended(keys::kNoCp437Form);
    return c >= 32 ? Key::character(static_cast<std::uint8_t>(c)) : Key::none();
}

void prepareWebProcess() { ::umask(022); }

Key WebDisplay::takePageKey() {
    for (int code = kaldo_page_take_key(); code >= 0; code = kaldo_page_take_key()) {
        if (code >= kPointerKey && code < kPointerKey + 256) {
            // A pointer movement: its two amounts follow, each + 32768.
            const int dx = kaldo_page_take_key() - 32768, dy = kaldo_page_take_key() - 32768;
            return pointerKey(static_cast<PointerAction>(code - kPointerKey), dx, dy);
        }
        // Keys the page cannot type (a character outside code page 437) are passed over.
        if (const Key key = keyFromPage(code); !key.empty()) return key;
    }
    return Key::none();
}

WebDisplay::WebDisplay() {
    std::array<std::uint8_t, 48> rgb{};
    for (std::size_t i = 0; i < kVgaPalette.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) rgb[i * 3 + k] = kVgaPalette[i][k];
    kaldo_page_start(rgb.data());
}

WebDisplay::~WebDisplay() { kaldo_page_ended(); }

void WebDisplay::present(ScreenSource& screen) {
    if (const TrueColourScreen* shown = screen.trueColourScreen()) {
        if (!trueColourShown_ || shown->version != trueColourVersion_)
            kaldo_page_present_true_colour(shown->picture.pixels.data(), shown->picture.width, shown->picture.height);
        trueColourShown_ = true;
        trueColourVersion_ = shown->version;
        lastPresentMs_ = emscripten_get_now();
        return;
    }
    if (trueColourShown_) kaldo_page_hide_true_colour();
    trueColourShown_ = false;
    kaldo_page_present(screen.renderedFrame().data());
    lastPresentMs_ = emscripten_get_now();
}

bool WebDisplay::stale() const { return emscripten_get_now() - lastPresentMs_ >= kFrameMs; }

Key WebDisplay::waitFor(ScreenSource& screen, bool folderToo) {
    present(screen);
    // Files that arrived before the wait are in what is shown already.
    if (folderToo) kaldo_page_take_folder_change();
    for (;;) {
        if (const Key key = takePageKey(); !key.empty()) return key;
        if (folderToo && kaldo_page_take_folder_change()) return Key::none();
        kaldo_page_wait_key();
    }
}

Key WebDisplay::waitKeyFor(ScreenSource& screen, int milliseconds) {
    present(screen);
    if (const Key key = takePageKey(); !key.empty()) return key;
    kaldo_page_wait_key_for(milliseconds);
    return takePageKey();
}

PixelSize WebDisplay::pictureRoom() const {
    const int room = kaldo_page_room();
    return {room / 65536, room % 65536};
}

Key WebDisplay::waitKey(ScreenSource& screen) { return waitFor(screen, false); }

Key WebDisplay::waitKeyOrFolderChange(ScreenSource& screen) { return waitFor(screen, true); }

Key WebDisplay::pollKey(ScreenSource& screen) {
    if (stale()) keepAlive(screen);
    return takePageKey();
}

void WebDisplay::keepAlive(ScreenSource& screen) {
    if (!stale()) return;
    present(screen);
    kaldo_page_yield();
}

void WebDisplay::filesWritten() { kaldo_page_files_written(); }

void WebDisplay::keysNamed(std::span<const std::string> keys) {
    std::string lines;
    for (const std::string& key : keys) {
        if (!lines.empty()) lines += '\n';
        lines += toUtf8(key);
    }
    kaldo_page_keys_named(lines.c_str());
}

std::optional<std::uintmax_t> WebDisplay::roomElsewhere() {
    const double room = kaldo_page_storage_room();
    if (!(room >= 0)) return std::nullopt;
    return static_cast<std::uintmax_t>(room);
}

}  // namespace kaldo
