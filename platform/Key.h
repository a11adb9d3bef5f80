#pragma once
// A key as the keyboard poll delivers it: nothing, an ordinary character (code page 437), or an
// extended key (a zero byte followed by its scan code). Screens that ask for the pointer (the 3D
// screen) get its movements the same way (platform/Pointer.h).
#include <cstdint>

namespace kaldo {

struct Key {
    enum class Kind : std::uint8_t { None, Char, Extended, Pointer };
    Kind kind = Kind::None;
    std::uint8_t code = 0;  // the character, the scan code of an extended key, or a pointer action
    std::int16_t dx = 0;    // a pointer action's amounts (platform/Pointer.h)
    std::int16_t dy = 0;

    static constexpr Key none() { return {}; }
    static constexpr Key character(std::uint8_t c) { return {Kind::Char, c}; }
    static constexpr Key extended(std::uint8_t scan) { return {Kind::Extended, scan}; }
    constexpr bool empty() const { return kind == Kind::None; }
    constexpr bool isChar(std::uint8_t c) const { return kind == Kind::Char && code == c; }
    constexpr bool isExtended(std::uint8_t scan) const { return kind == Kind::Extended && code == scan; }
    friend constexpr bool operator==(Key, Key) = default;
};

namespace keys {
inline constexpr std::uint8_t kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
// Keys the old program ignored, used only by the newer features: Shift+F1 to Shift+F10 as the
// PC keyboard reports them (scan codes 84 to 93), and the control characters of Ctrl+Y and
// Ctrl+Z. Ctrl+Shift+Z, redo as Ctrl+Y is, is delivered as Ctrl+Y.
inline constexpr std::uint8_t kShiftF1 = 84, kShiftF2 = 85, kShiftF3 = 86, kShiftF4 = 87,
                              kShiftF5 = 88, kShiftF6 = 89, kShiftF7 = 90, kShiftF8 = 91,
                              kShiftF9 = 92, kShiftF10 = 93;
inline constexpr std::uint8_t kCtrlY = 25, kCtrlZ = 26;
// A character typed that has no code page 437 form (the window and key scripts type UTF-8). Only
// a prompt that refuses it aloud sees it (Keyboard::readText); every other wait passes over it,
// as the old program never saw such a character.
inline constexpr std::uint8_t kNoCp437Form = 254;
}  // namespace keys

// Thrown from inside any operation to end the program (the window was closed, the key script is
// used up, the user quit). Caught once at the top, where the files are closed.
struct ProgramEnd {
    int exitCode = 0;
};

}  // namespace kaldo
