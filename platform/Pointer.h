#pragma once
// The pointer (mouse, touch) as keys: delivered only to a screen that asks for it (the 3D screen),
// so every other screen sees the keyboard alone, as it always did.
#include <algorithm>
#include <cstdint>

#include "platform/Key.h"

namespace kaldo {

enum class PointerAction : std::uint8_t {
    Drag = 1,    // moved with a button held (or one finger): dx, dy in pixels, y down
    Wheel = 2,   // dy steps of the wheel: positive toward the user (smaller), negative away (larger)
    Pinch = 3,   // two fingers: dx is the new distance between them in thousandths of the old one
    Resized = 4  // the display's size changed: a true-colour picture is drawn again at the new size
};

constexpr Key pointerKey(PointerAction action, int dx = 0, int dy = 0) {
    Key key;
    key.kind = Key::Kind::Pointer;
    key.code = static_cast<std::uint8_t>(action);
    key.dx = static_cast<std::int16_t>(std::clamp(dx, -32767, 32767));
    key.dy = static_cast<std::int16_t>(std::clamp(dy, -32767, 32767));
    return key;
}

constexpr bool isPointer(const Key& key, PointerAction action) {
    return key.kind == Key::Kind::Pointer && key.code == static_cast<std::uint8_t>(action);
}

}  // namespace kaldo
