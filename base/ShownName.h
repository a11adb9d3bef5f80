#pragma once
// A name as a message shows it: a file name or a typed word may hold a line break, a control
// character or bytes that are no UTF-8, which would break the message's one line or the
// terminal's text. Those become escapes ("\n", "\t", "\r", "\xNN"); everything else stays.
#include <string>
#include <string_view>

namespace kaldo {

std::string shownName(std::string_view name);

}  // namespace kaldo
