#pragma once
namespace kaldo {
struct Program;
// F4: the figure grid as digits, level by level, a page at a time when it does not fit.
void textView(Program& program);
}  // namespace kaldo
