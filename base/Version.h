#pragma once
// The program's name and version as the title, the frame, the listings, the files it writes and
// --version show it ("KALDO V1.00"), made by CMakeLists.txt from the project's VERSION.
#include <string_view>

#ifndef KALDO_TITLE
#error "KALDO_TITLE comes from CMakeLists.txt (the project's VERSION)"
#endif

namespace kaldo {

inline constexpr std::string_view kProgramTitle = KALDO_TITLE;

}  // namespace kaldo
