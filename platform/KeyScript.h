#pragma once
// The key script of a headless run: UTF-8 text whose characters are typed as ordinary keys, with
// {Name} for the special keys, {Busy} to have the next key already waiting at the next poll, and
// {Shot NAME} to write the screen out when the program next waits for input. {Drag DX DY},
// {Wheel N} and {Pinch PERMILLE} move the pointer (a screen that does not take it ignores them).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Key.h"

namespace kaldo {

struct ScriptItem {
    enum class Kind { Press, Busy, Shot };
    Kind kind = Kind::Press;
    Key key;
    std::string name;  // of a shot
};

struct ScriptError {
    std::string message;  // names the offending text
    int line = 0;
};

struct KeyScript {
    std::vector<ScriptItem> items;
};

// Parses a script; on a bad {NAME} or an unclosed "{" returns the error instead.
std::optional<KeyScript> parseKeyScript(std::string_view utf8, ScriptError& error);

}  // namespace kaldo
