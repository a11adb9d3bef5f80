#pragma once
namespace kaldo {
struct Program;
// F8: saves the view as an 8-bit BMP image, one or one per figure of the library.
void saveImage(Program& program);
}  // namespace kaldo
