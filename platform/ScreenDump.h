#pragma once
// Writing the screen out: the picture as a PNG (640 x 480, the VGA palette) and the text layer as
// 30 lines of UTF-8.
#include <filesystem>
#include <string>

#include "platform/Framebuffer.h"
#include "platform/TextLayer.h"

namespace kaldo {

std::string encodePng(const Framebuffer& frame);
std::string textDump(const TextLayer& text);
bool writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kaldo
