#include "platform/SdlDisplay.h"

// Only SDL's declarations are used here: the library itself is loaded when a window opens, so
// the command-line modes start without it (and without the fifty libraries it brings along).
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "base/Cp437.h"
#include "base/Version.h"
#include "platform/Palette.h"
#include "platform/PictureScale.h"
#include "platform/Pointer.h"
#include "platform/ScaleDown.h"

namespace kaldo {

namespace {

// The SDL functions the window uses, each resolved by name from the loaded library.
#define KALDO_SDL_FUNCTIONS(X)                                                                     \
    X(Init) X(Quit) X(GetError) X(GetNumVideoDrivers) X(GetVideoDriver) X(SetHint)                 \
    X(SetHintWithPriority) X(GetDisplayUsableBounds) X(CreateWindow) X(DestroyWindow)             \
    X(SetWindowMinimumSize) X(GetWindowFlags) X(SetWindowFullscreen) X(ShowCursor)                 \
    X(CreateRenderer) X(DestroyRenderer) X(GetRendererOutputSize) X(SetRenderDrawColor)            \
    X(RenderClear) X(RenderCopy) X(RenderPresent) X(CreateTexture) X(DestroyTexture)               \
    X(SetTextureScaleMode) X(LockTexture) X(UnlockTexture) X(GetTicks64) X(PollEvent)              \
    X(WaitEventTimeout) X(EnableScreenSaver) X(StartTextInput) X(GetCurrentVideoDriver)          \
    X(GetWindowWMInfo) X(GetWindowDisplayIndex) X(GetDisplayBounds) X(GetWindowPosition)           \
    X(SetWindowPosition) X(GetWindowSize) X(SetWindowSize) X(SetWindowBordered) X(RaiseWindow)     \
    X(UpdateTexture) X(SetRenderTarget)

struct Sdl {
#define KALDO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    KALDO_SDL_FUNCTIONS(KALDO_SDL_POINTER)
#undef KALDO_SDL_POINTER

    // Loads SDL2 and resolves every function; on failure says why in `error`. The library stays
    // loaded for the rest of the process: SDL leaves handlers behind that must not be unmapped.
    bool load(std::string& error) {
        constexpr const char* kLibrary = "libSDL2-2.0.so.0";
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            error = std::string("the window library SDL2 cannot be loaded: ") + (why ? why : kLibrary) +
                    "; install it (Debian: libsdl2-2.0-0)";
            return false;
        }
#define KALDO_SDL_RESOLVE(name)                                                                    \
    name = reinterpret_cast<decltype(name)>(dlsym(library, "SDL_" #name));                         \
    if (!name) {                                                                                   \
        error = std::string("the window library ") + kLibrary + " is too old: it lacks SDL_" #name \
                "; install SDL2 2.0.18 or later";                                                  \
        return false;                                                                              \
    }
        KALDO_SDL_FUNCTIONS(KALDO_SDL_RESOLVE)
#undef KALDO_SDL_RESOLVE
        return true;
    }
};

constexpr const char* kTitle = KALDO_TITLE;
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
    const char* hint = std::getenv("SDL_VIDEODRIVER");
    return hint && *hint;
}

// Starts SDL's video on a driver that shows a window to a person. A driver named in
// SDL_VIDEODRIVER is used as it is; otherwise the drivers are tried in SDL's order, leaving out
// the invisible ones and Wayland where no Wayland session can be found (its library would print
// its own complaint).
bool startVideo(const Sdl& sdl, std::string& error) {
    if (driverRequested()) {
        if (sdl.Init(SDL_INIT_VIDEO) == 0) return true;
        error = sdl.GetError();
        sdl.Quit();
        return false;
    }
    const bool waylandPossible = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
    error = "no display found";
    for (int i = 0; i < sdl.GetNumVideoDrivers(); ++i) {
        const std::string_view name = sdl.GetVideoDriver(i);
        if (isInvisibleDriver(name) || (name == "wayland" && !waylandPossible)) continue;
        sdl.SetHintWithPriority(SDL_HINT_VIDEODRIVER, std::string(name).c_str(), SDL_HINT_OVERRIDE);
        if (sdl.Init(SDL_INIT_VIDEO) == 0) return true;
        sdl.Quit();
    }
    return false;
}

// Whether a window manager runs that can make the window fill the screen. Only a bare X server
// (one without a manager) cannot: SDL then takes the window for full screen while it keeps its
// size, and the picture is cut off.
bool canGoFullScreen(const Sdl& sdl, SDL_Window* window) {
    const char* driver = sdl.GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl.GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    const auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    const auto rootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
    const auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(x11, "XGetWindowProperty"));
    const auto release = reinterpret_cast<decltype(&XFree)>(dlsym(x11, "XFree"));
    bool managed = true;
    if (internAtom && rootWindow && getProperty && release) {
        // A manager that follows the desktop conventions names its own window on the root window.
        ::Display* display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        managed = false;
        if (check != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (getProperty(display, rootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                            &after, &data) == Success)
                managed = type == XA_WINDOW && count == 1;
            if (data) release(data);
        }
    }
    dlclose(x11);
    return managed;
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
    Sdl sdl;
    bool started = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the picture at its own size, scaled up by whole factors
    SDL_Texture* small = nullptr;    // the picture scaled down, when the window has less room
    int smallWidth = 0, smallHeight = 0;
    SDL_Texture* enlarged = nullptr;  // the picture by whole pixels, filling the window from there
    int enlargedWidth = 0, enlargedHeight = 0;
    PictureScale scale = PictureScale::WholeFactor;  // F11 switches
    ScaleDown scaleDown{kArgb};
    std::deque<Key> keys;
    std::uint64_t lastPresent = 0;
    std::uint64_t lastPump = 0;
    bool needsRedraw = false;
    bool screenFilled = false;  // full screen made by hand, without a window manager
    // The true-colour picture of a screen that shows one (the 3D screen), at the window's size.
    SDL_Texture* trueColour = nullptr;
    int trueColourWidth = 0, trueColourHeight = 0;
    unsigned long trueColourVersion = 0;  // of the picture last uploaded
    bool pointerWanted = false;           // the screen last presented takes the pointer
    SDL_Rect windowed{};        // the window's place and size before full screen

    ~Impl() {
        if (enlarged) sdl.DestroyTexture(enlarged);
        if (trueColour) sdl.DestroyTexture(trueColour);
        if (small) sdl.DestroyTexture(small);
        if (texture) sdl.DestroyTexture(texture);
        if (renderer) sdl.DestroyRenderer(renderer);
        if (window) sdl.DestroyWindow(window);
        if (started) sdl.Quit();
    }

    bool createTexture() {
        if (texture) sdl.DestroyTexture(texture);
        if (small) sdl.DestroyTexture(small);
        small = nullptr;
        smallWidth = smallHeight = 0;
        if (enlarged) sdl.DestroyTexture(enlarged);
        enlarged = nullptr;
        enlargedWidth = enlargedHeight = 0;
        texture = sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidth, kScreenHeight);
        if (!texture) return false;
        sdl.SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        return true;
    }

    void queue(Key key) {
        // Movements of one drag or one wheel come together while the screen draws.
        if (key.kind == Key::Kind::Pointer && !keys.empty() && keys.back().kind == Key::Kind::Pointer &&
            keys.back().code == key.code && !isPointer(key, PointerAction::Pinch)) {
            const Key last = keys.back();
            keys.back() = pointerKey(static_cast<PointerAction>(key.code), last.dx + key.dx, last.dy + key.dy);
            return;
        }
        if (keys.size() < kMaxQueuedKeys) keys.push_back(key);
    }

    PixelSize outputSize() const {
        int width = 0, height = 0;
        if (sdl.GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
            return {kScreenWidth, kScreenHeight};
        return {width, height};
    }

    // Full screen on and off. A window manager does it where there is one; on a bare X server the
    // window is made as large as the screen itself, without a border. Either way the picture is
    // drawn at the new size at once, whatever the window manager reports (or does not) later.
    void toggleFullscreen(ScreenSource& screen) {
        const bool managedFull = (sdl.GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        const bool full = managedFull || screenFilled;
        if (!full) {
            sdl.GetWindowPosition(window, &windowed.x, &windowed.y);
            sdl.GetWindowSize(window, &windowed.w, &windowed.h);
            SDL_Rect bounds{};
            if (canGoFullScreen(sdl, window) ||
                sdl.GetDisplayBounds(std::max(0, sdl.GetWindowDisplayIndex(window)), &bounds) != 0) {
                sdl.SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else {
                sdl.SetWindowBordered(window, SDL_FALSE);
                sdl.SetWindowPosition(window, bounds.x, bounds.y);
                sdl.SetWindowSize(window, bounds.w, bounds.h);
                sdl.RaiseWindow(window);
                screenFilled = true;
            }
        } else {
            if (managedFull) sdl.SetWindowFullscreen(window, 0);
            if (screenFilled) sdl.SetWindowBordered(window, SDL_TRUE);
            screenFilled = false;
            // Back at the size it had, also where the full screen never took place (not when the
            // full screen came from the window manager's own key: then there is no size to go back to).
            if (windowed.w > 0 && windowed.h > 0) {
                sdl.SetWindowSize(window, windowed.w, windowed.h);
                sdl.SetWindowPosition(window, windowed.x, windowed.y);
            }
        }
        sdl.ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
        present(screen);
        needsRedraw = true;
    }

    // One event: keys go to the queue, a closed window ends the program.
    void handle(const SDL_Event& event, ScreenSource& screen) {
        switch (event.type) {
            case SDL_QUIT:
                throw ProgramEnd{0};
            case SDL_KEYDOWN: {
                const SDL_Keysym& key = event.key.keysym;
                const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
                if (enter && (key.mod & KMOD_ALT)) {
                    if (!event.key.repeat) toggleFullscreen(screen);
                    break;
                }
                if (key.sym == SDLK_F11) {  // whole factors or filling the window
                    if (!event.key.repeat) {
                        scale = otherScale(scale);
                        present(screen);
                    }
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
            case SDL_MOUSEMOTION:
                if (pointerWanted && (event.motion.state & SDL_BUTTON_LMASK))
                    queue(pointerKey(PointerAction::Drag, event.motion.xrel, event.motion.yrel));
                break;
            case SDL_MOUSEWHEEL:
                if (pointerWanted && event.wheel.y != 0) {
                    // Up (away from the user) comes nearer: the program's wheel steps count toward the user.
                    const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? event.wheel.y : -event.wheel.y;
                    queue(pointerKey(PointerAction::Wheel, 0, steps));
                }
                break;
            case SDL_TEXTINPUT: {
                const std::string_view text(event.text.text);
                std::size_t pos = 0;
                char32_t cp = 0;
                while (decodeUtf8(text, pos, cp)) {
                    const int code = cp437Of(cp);
                    // Codes below 32 are glyphs too (for example U+266A is 13), but typed they
                    // would act as Enter, Esc or Backspace: only printable codes are typed.
                    if (code >= 32) queue(Key::character(static_cast<std::uint8_t>(code)));
                    if (code < 0) queue(Key::extended(keys::kNoCp437Form));  // refused where it is typed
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
                        // A true-colour picture is drawn again at the new size.
                        if (pointerWanted && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                            queue(pointerKey(PointerAction::Resized));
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

    void pumpEvents(ScreenSource& screen) {
        lastPump = sdl.GetTicks64();
        SDL_Event event;
        while (sdl.PollEvent(&event)) handle(event, screen);
    }

    // Where the picture goes (platform/PictureScale.h): the largest whole factor that fits, or
    // filling the window, centred; black around it.
    PicturePlacement placement() const {
        int width = 0, height = 0;
        if (sdl.GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
            return {0, 0, kScreenWidth, kScreenHeight, 1};
        return placePicture(kScreenWidth, kScreenHeight, width, height, scale);
    }

    // Makes `kept` a texture of `width` x `height` unless it is one already; true when it was
    // made anew (it is null when that failed, and made again the next time).
    bool keepSized(SDL_Texture*& kept, int& keptWidth, int& keptHeight, Uint32 format, int access, int width,
                   int height) {
        if (kept && keptWidth == width && keptHeight == height) return false;
        if (kept) sdl.DestroyTexture(kept);
        kept = sdl.CreateTexture(renderer, format, access, width, height);
        keptWidth = width;
        keptHeight = height;
        return true;
    }

    // The picture enlarged `factor` times by whole pixels into a texture the renderer draws into,
    // to be scaled smoothly from there; null where the renderer cannot draw into a texture.
    SDL_Texture* enlargedPicture(int factor) {
        if (keepSized(enlarged, enlargedWidth, enlargedHeight, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                      kScreenWidth * factor, kScreenHeight * factor) &&
            enlarged)
            sdl.SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
        if (!enlarged || sdl.SetRenderTarget(renderer, enlarged) != 0) return nullptr;
        sdl.RenderCopy(renderer, texture, nullptr, nullptr);
        sdl.SetRenderTarget(renderer, nullptr);
        return enlarged;
    }

    // Copies ARGB rows into a streaming texture.
    void upload(SDL_Texture* into, int width, int height, auto&& rowPixel) {
        void* pixels = nullptr;
        int pitch = 0;
        if (!into || sdl.LockTexture(into, nullptr, &pixels, &pitch) != 0) return;
        for (int row = 0; row < height; ++row) {
            auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                         static_cast<std::ptrdiff_t>(row) * pitch);
            for (int column = 0; column < width; ++column) dst[column] = rowPixel(row, column);
        }
        sdl.UnlockTexture(into);
    }

    // The true-colour picture over the whole window, uploaded only when it is a new one.
    void presentTrueColour(const TrueColourScreen& shown) {
        const RgbaPicture& picture = shown.picture;
        // ABGR8888 is, byte by byte on a little-endian machine, red, green, blue, alpha.
        if (keepSized(trueColour, trueColourWidth, trueColourHeight, SDL_PIXELFORMAT_ABGR8888,
                      SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height))
            trueColourVersion = shown.version - 1;
        if (trueColour && trueColourVersion != shown.version && !picture.pixels.empty()) {
            sdl.UpdateTexture(trueColour, nullptr, picture.pixels.data(), picture.width * 4);
            trueColourVersion = shown.version;
        }
        sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255);
        sdl.RenderClear(renderer);
        if (trueColour) sdl.RenderCopy(renderer, trueColour, nullptr, nullptr);
        sdl.RenderPresent(renderer);
        lastPresent = sdl.GetTicks64();
        needsRedraw = false;
    }

    void present(ScreenSource& screen) {
        const TrueColourScreen* trueColourShown = screen.trueColourScreen();
        pointerWanted = trueColourShown != nullptr;
        if (trueColourShown) {
            presentTrueColour(*trueColourShown);
            return;
        }
        const Framebuffer& frame = screen.renderedFrame();
        const PicturePlacement place = placement();
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        SDL_Texture* shown = texture;
        if (target.w < kScreenWidth || target.h < kScreenHeight) {
            // Scaled down by averaging, not by the renderer, which would drop whole pixel rows.
            keepSized(small, smallWidth, smallHeight, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, target.w,
                      target.h);
            const std::vector<std::uint32_t>& scaled = scaleDown.scale(frame.data(), target.w, target.h);
            upload(small, target.w, target.h, [&](int row, int column) {
                return scaled[static_cast<std::size_t>(row) * static_cast<std::size_t>(target.w) +
                              static_cast<std::size_t>(column)];
            });
            shown = small;
        } else {
            const std::uint8_t* src = frame.data();
            upload(texture, kScreenWidth, kScreenHeight, [&](int row, int column) {
                return kArgb[src[row * kScreenWidth + column] & 15u];
            });
            // Filling the window at a size that is no whole multiple: by whole pixels first, then
            // smoothly down (where the renderer cannot, straight to the size by nearest pixels).
            if (place.upscale > 1 && target.w != kScreenWidth * place.upscale)
                if (SDL_Texture* big = enlargedPicture(place.upscale)) shown = big;
        }
        sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255);
        sdl.RenderClear(renderer);
        if (shown) sdl.RenderCopy(renderer, shown, nullptr, &target);
        sdl.RenderPresent(renderer);
        lastPresent = sdl.GetTicks64();
        needsRedraw = false;
    }

    bool stale() const { return sdl.GetTicks64() - lastPresent >= kFrameMs; }
    // Asking the window system for events costs far more than a poll from a busy loop should:
    // between two pumps a poll only looks at the keys already queued.
    bool pumpDue() const { return sdl.GetTicks64() - lastPump >= kPumpMs; }

    Key takeKey() {
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
};

std::unique_ptr<SdlDisplay> SdlDisplay::open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    Sdl& sdl = impl->sdl;
    if (!sdl.load(error) || !startVideo(sdl, error)) return nullptr;
    impl->started = true;
    sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl.SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    // Twice the size where the desktop has room for it (a title bar included), else the picture's own.
    int factor = 1;
    SDL_Rect usable{};
    if (sdl.GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * kScreenWidth &&
        usable.h >= 2 * kScreenHeight + 24)
        factor = 2;
    impl->window = sdl.CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    factor * kScreenWidth, factor * kScreenHeight, SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        error = sdl.GetError();
        return nullptr;
    }
    // A window manager keeps the window at least as large as the picture; where none does, a
    // smaller window gets the picture scaled down.
    sdl.SetWindowMinimumSize(impl->window, kScreenWidth, kScreenHeight);
    impl->renderer = sdl.CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) impl->renderer = sdl.CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer || !impl->createTexture()) {
        error = sdl.GetError();
        return nullptr;
    }
    // The program is driven by the keyboard and may sit at its menu for long: let the screen
    // saver do its work, and read typed characters as text so that every layout works.
    sdl.EnableScreenSaver();
    sdl.StartTextInput();
    sdl.SetRenderDrawColor(impl->renderer, 0, 0, 0, 255);
    sdl.RenderClear(impl->renderer);
    sdl.RenderPresent(impl->renderer);
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(std::move(impl)));
}

SdlDisplay::SdlDisplay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlDisplay::~SdlDisplay() = default;

Key SdlDisplay::waitKey(ScreenSource& screen) {
    Impl& d = *impl_;
    d.present(screen);
    for (;;) {
        d.pumpEvents(screen);
        if (!d.keys.empty()) return d.takeKey();
        if (d.needsRedraw) d.present(screen);
        SDL_Event event;
        if (d.sdl.WaitEventTimeout(&event, kWaitMs)) d.handle(event, screen);
    }
}

Key SdlDisplay::waitKeyFor(ScreenSource& screen, int milliseconds) {
    Impl& d = *impl_;
    d.present(screen);
    d.pumpEvents(screen);
    if (d.keys.empty()) {
        SDL_Event event;
        if (d.sdl.WaitEventTimeout(&event, std::max(1, milliseconds))) d.handle(event, screen);
        d.pumpEvents(screen);
    }
    return d.keys.empty() ? Key::none() : d.takeKey();
}

PixelSize SdlDisplay::pictureRoom() const { return impl_->outputSize(); }

Key SdlDisplay::pollKey(ScreenSource& screen) {
    Impl& d = *impl_;
    if (d.keys.empty() && d.pumpDue()) d.pumpEvents(screen);
    if (d.needsRedraw || d.stale()) d.present(screen);
    return d.keys.empty() ? Key::none() : d.takeKey();
}

void SdlDisplay::keepAlive(ScreenSource& screen) {
    Impl& d = *impl_;
    if (!d.stale() && !d.needsRedraw) return;
    d.pumpEvents(screen);
    d.present(screen);
}

}  // namespace kaldo
