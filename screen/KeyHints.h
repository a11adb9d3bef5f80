#pragma once
// The keys beyond the old menu, named on the screens where they work, in places the old screens
// leave empty: under the status line of the main screen, and on the lines of the new screens.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TextOutput.h"

namespace kaldo {

class Keyboard;

// The main screen's lines, rows 22 to 26 from column 53 (under the status line, right of the
// work area), in colour 3.
inline constexpr int kMainKeysRow = 22;
inline constexpr int kMainKeysColumn = 53;
std::span<const std::string_view> mainScreenKeys();

// Writes `lines` from (`row`, `column`) down in colour 3, each only where the cells it would
// cover are blank or already hold one of the lines (so nothing the screen shows there is
// covered); the cursor and the colour are left as they were.
void writeKeyHints(TextOutput& text, int row, int column, std::span<const std::string_view> lines);

// Blanks the lines written by writeKeyHints where they still stand (a screen with keys of its own
// starting over the main screen), leaving the cursor and the colour as they were.
void clearKeyHints(TextOutput& text, int row, int column, std::span<const std::string_view> lines);

// The main screen's lines, before the main loop waits for a key.
inline void writeMainScreenKeys(TextOutput& text) { writeKeyHints(text, kMainKeysRow, kMainKeysColumn, mainScreenKeys()); }

// The keys a screen's key lines name, one entry each with what it does, brackets dropped and
// blanks closed up: "[PgDn] next solution    [PgUp] previous" names "PgDn next solution" and
// "PgUp previous"; "Shift+F1  figure index" names "Shift+F1 figure index".
std::vector<std::string> keyNamesOf(std::span<const std::string_view> lines);

// The keys of the main screen: the menu's, then those of the lines under the status line.
std::vector<std::string> mainScreenKeyNames();

// `first`, then those of the main screen whose key is not among them (a screen shown over the
// main screen, whose keys still work there).
std::vector<std::string> withMainScreenKeys(std::vector<std::string> first);

inline void clearMainScreenKeys(TextOutput& text) { clearKeyHints(text, kMainKeysRow, kMainKeysColumn, mainScreenKeys()); }

}  // namespace kaldo
