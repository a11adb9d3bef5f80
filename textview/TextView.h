#pragma once
namespace kaldo {
class Keyboard;
class TextOutput;
struct Figure;
// F4: the figure grid as digits, level by level, a page at a time when it does not fit. Reads the
// figure grid and its counts only; writes the work area and waits for a key (or a line at the
// end of a page, where "Q" leaves). Called by the main loop and the all-solutions browser.
void textView(TextOutput& text, Keyboard& keys, const Figure& figure);
}  // namespace kaldo
