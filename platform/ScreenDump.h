#pragma once
// Writing the screen out: the picture as a PNG (640 x 480, the VGA palette) and the text layer as
// 30 lines of UTF-8; other pictures as RGBA PNGs.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Framebuffer.h"
#include "platform/TextLayer.h"

namespace kaldo {

std::string encodePng(const Framebuffer& frame);
// An 8-bit RGBA PNG of width x height pixels, `rgba` holding 4 bytes a pixel, row by row.
std::string encodeRgbaPng(int width, int height, std::string_view rgba);
std::string textDump(const TextLayer& text);
bool writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kaldo
