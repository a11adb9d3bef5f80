#include "platform/SdlDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/Cp437.h"
#include "platform/Palette.h"

namespace kaldo {

namespace {

constexpr const char* kTitle = "KALDO V1.00";
// A frame is presented at least this often while the program works (about 30 per second).
constexpr std::uint64_t kFrameMs = 33;
constexpr std::uint64_t kPumpMs = 2;
// How long one wait for an event may sleep before it looks again.
constexpr int kWaitMs = 100;
// Keys typed ahead beyond this many are dropped, as a keyboard buffer would.
constexpr std::size_t kMaxQueuedKeys = 256;

// The colour indices as ARGB8888 pixels.
constexpr std::array<std::uint32_t, 16> argbPalette() {
    std::array<std::uint32_t, 16> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 0xFF000000u | (std::uint32_t{kVgaPalette[i][0]} << 16) |
                 (std::uint32_t{kVgaPalette[i][1]} << 8) | std::uint32_t{kVgaPalette[i][2]};
    return out;
}
constexpr std::array<std::uint32_t, 16> kArgb = argbPalette();

// Drivers that show nothing to a person; used only when asked for by name.
bool isInvisibleDriver(std::string_view name) {
    return name == "offscreen" || name == "dummy" || name == "evdev";
}

bool driverRequested() {
    const char* hint = SDL_getenv("SDL_VIDEODRIVER");
    return hint && *hint;
}

// Starts SDL's video on a driver that shows a window to a person. A driver named in
// SDL_VIDEODRIVER is used as it is; otherwise the drivers are tried in SDL's order, leaving out
// the invisible ones and Wayland where no Wayland session can be found (its library would print
// its own complaint).
bool startVideo(std::string& error) {
    if (driverRequested()) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    const bool waylandPossible = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
    error = "no display found";
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (isInvisibleDriver(name) || (name == "wayland" && !waylandPossible)) continue;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, std::string(name).c_str(), SDL_HINT_OVERRIDE);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        SDL_Quit();
    }
    return false;
}

// The scan code of an extended key, or 0. Keypad keys count when NumLock is off (with NumLock on
// they type digits through text input).
std::uint8_t extendedScan(const SDL_Keysym& key) {
    // Shift+F1 to Shift+F10 report scan codes of their own, as on the PC keyboard.
    if ((key.mod & KMOD_SHIFT) && key.sym >= SDLK_F1 && key.sym <= SDLK_F10)
        return static_cast<std::uint8_t>(keys::kShiftF1 + (key.sym - SDLK_F1));
    switch (key.sym) {
        case SDLK_F1: return keys::kF1;
        case SDLK_F2: return keys::kF2;
        case SDLK_F3: return keys::kF3;
        case SDLK_F4: return keys::kF4;
        case SDLK_F5: return keys::kF5;
        case SDLK_F6: return keys::kF6;
        case SDLK_F7: return keys::kF7;
        case SDLK_F8: return keys::kF8;
        case SDLK_F9: return keys::kF9;
        case SDLK_F10: return keys::kF10;
        case SDLK_HOME: return keys::kHome;
        case SDLK_UP: return keys::kUp;
        case SDLK_PAGEUP: return keys::kPgUp;
        case SDLK_LEFT: return keys::kLeft;
        case SDLK_RIGHT: return keys::kRight;
        case SDLK_END: return keys::kEnd;
        case SDLK_DOWN: return keys::kDown;
        case SDLK_PAGEDOWN: return keys::kPgDn;
        case SDLK_INSERT: return keys::kIns;
        case SDLK_DELETE: return keys::kDel;
        default: break;
    }
    if (key.mod & KMOD_NUM) return 0;
    switch (key.scancode) {
        case SDL_SCANCODE_KP_7: return keys::kHome;
        case SDL_SCANCODE_KP_8: return keys::kUp;
        case SDL_SCANCODE_KP_9: return keys::kPgUp;
        case SDL_SCANCODE_KP_4: return keys::kLeft;
        case SDL_SCANCODE_KP_6: return keys::kRight;
        case SDL_SCANCODE_KP_1: return keys::kEnd;
        case SDL_SCANCODE_KP_2: return keys::kDown;
        case SDL_SCANCODE_KP_3: return keys::kPgDn;
        case SDL_SCANCODE_KP_0: return keys::kIns;
        case SDL_SCANCODE_KP_PERIOD: return keys::kDel;
        default: return 0;
    }
}

// The control character of a key that types no text, or 0.
std::uint8_t controlCode(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE: return keys::kEsc;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::kEnter;
        case SDLK_BACKSPACE: return keys::kBackspace;
        case SDLK_TAB: return keys::kTab;
        default: break;
    }
    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo: their control characters.
    if (key.mod & KMOD_CTRL) {
        if (key.sym == SDLK_z) return (key.mod & KMOD_SHIFT) ? keys::kCtrlY : keys::kCtrlZ;
        if (key.sym == SDLK_y) return keys::kCtrlY;
    }
    return 0;
}

}  // namespace

struct SdlDisplay::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::deque<Key> keys;
    std::uint64_t lastPresent = 0;
    std::uint64_t lastPump = 0;
    bool needsRedraw = false;

    ~Impl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    bool createTexture() {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidth, kScreenHeight);
        if (!texture) return false;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        return true;
    }

    void queue(Key key) {
        if (keys.size() < kMaxQueuedKeys) keys.push_back(key);
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
        needsRedraw = true;
    }

    // One event: keys go to the queue, a closed window ends the program.
    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                throw ProgramEnd{0};
            case SDL_KEYDOWN: {
                const SDL_Keysym& key = event.key.keysym;
                const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
                if (enter && (key.mod & KMOD_ALT)) {
                    if (!event.key.repeat) toggleFullscreen();
                    break;
                }
                if (const std::uint8_t scan = extendedScan(key)) {
                    queue(Key::extended(scan));
                } else if (const std::uint8_t code = controlCode(key)) {
                    queue(Key::character(code));
                }
                // Every other key types its character through the text input event.
                break;
            }
            case SDL_TEXTINPUT: {
                const std::string_view text(event.text.text);
                std::size_t pos = 0;
                char32_t cp = 0;
                while (decodeUtf8(text, pos, cp)) {
                    const int code = cp437Of(cp);
                    // Codes below 32 are glyphs too (for example U+266A is 13), but typed they
                    // would act as Enter, Esc or Backspace: only printable codes are typed.
                    if (code >= 32) queue(Key::character(static_cast<std::uint8_t>(code)));
                }
                break;
            }
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        needsRedraw = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
                needsRedraw = true;
                break;
            case SDL_RENDER_DEVICE_RESET:
                createTexture();
                needsRedraw = true;
                break;
            default:
                break;
        }
    }

    void pumpEvents() {
        lastPump = SDL_GetTicks64();
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
    }

    // Where the picture goes: the largest whole factor that fits, centred; black around it.
    SDL_Rect placement() const {
        int width = 0, height = 0;
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
            return {0, 0, kScreenWidth, kScreenHeight};
        const int factor = std::min(width / kScreenWidth, height / kScreenHeight);
        int w = kScreenWidth * factor, h = kScreenHeight * factor;
        if (factor < 1) {
            // Smaller than the picture itself: shrink it, keeping the aspect.
            if (width * kScreenHeight <= height * kScreenWidth) {
                w = width;
                h = width * kScreenHeight / kScreenWidth;
            } else {
                h = height;
                w = height * kScreenWidth / kScreenHeight;
            }
        }
        return {(width - w) / 2, (height - h) / 2, w, h};
    }

    void present(ScreenSource& screen) {
        const Framebuffer& frame = screen.renderedFrame();
        void* pixels = nullptr;
        int pitch = 0;
        if (texture && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            const std::uint8_t* src = frame.data();
            for (int row = 0; row < kScreenHeight; ++row) {
                auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                             static_cast<std::ptrdiff_t>(row) * pitch);
                for (int column = 0; column < kScreenWidth; ++column) dst[column] = kArgb[*src++ & 15u];
            }
            SDL_UnlockTexture(texture);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect target = placement();
        if (texture) SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
        lastPresent = SDL_GetTicks64();
        needsRedraw = false;
    }

    bool stale() const { return SDL_GetTicks64() - lastPresent >= kFrameMs; }
    // Asking the window system for events costs far more than a poll from a busy loop should:
    // between two pumps a poll only looks at the keys already queued.
    bool pumpDue() const { return SDL_GetTicks64() - lastPump >= kPumpMs; }

    Key takeKey() {
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
};

std::unique_ptr<SdlDisplay> SdlDisplay::open(std::string& error) {
    if (!startVideo(error)) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    auto impl = std::make_unique<Impl>();

    // Twice the size where the desktop has room for it (a title bar included), else the picture's own.
    int factor = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * kScreenWidth &&
        usable.h >= 2 * kScreenHeight + 24)
        factor = 2;
    impl->window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    factor * kScreenWidth, factor * kScreenHeight, SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, kScreenWidth, kScreenHeight);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer || !impl->createTexture()) {
        error = SDL_GetError();
        return nullptr;
    }
    // The program is driven by the keyboard and may sit at its menu for long: let the screen
    // saver do its work, and read typed characters as text so that every layout works.
    SDL_EnableScreenSaver();
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(impl->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl->renderer);
    SDL_RenderPresent(impl->renderer);
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(std::move(impl)));
}

SdlDisplay::SdlDisplay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlDisplay::~SdlDisplay() = default;

Key SdlDisplay::waitKey(ScreenSource& screen) {
    Impl& d = *impl_;
    d.present(screen);
    for (;;) {
        d.pumpEvents();
        if (!d.keys.empty()) return d.takeKey();
        if (d.needsRedraw) d.present(screen);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kWaitMs)) d.handle(event);
    }
}

Key SdlDisplay::pollKey(ScreenSource& screen) {
    Impl& d = *impl_;
    if (d.keys.empty() && d.pumpDue()) d.pumpEvents();
    if (d.needsRedraw || d.stale()) d.present(screen);
    return d.keys.empty() ? Key::none() : d.takeKey();
}

void SdlDisplay::keepAlive(ScreenSource& screen) {
    Impl& d = *impl_;
    if (!d.stale() && !d.needsRedraw) return;
    d.pumpEvents();
    d.present(screen);
}

}  // namespace kaldo
