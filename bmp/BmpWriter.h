#pragma once
// The image writer: the view rectangle as an uncompressed 8-bit BMP file of 226 x 258 pixels.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kaldo {
class Keyboard;
class OpenFiles;
class Picture;
class TextOutput;
class OpenLibrary;
struct FigureScreen;
struct LoadedFigure;

inline constexpr std::size_t kBmpHeaderSize = 1078;               // file and info header, palette
inline constexpr std::size_t kBmpRowSize = 228;                   // 255, 226 pixels, 255
inline constexpr std::size_t kBmpRows = 258;
inline constexpr std::size_t kBmpFileSize = kBmpHeaderSize + kBmpRows * kBmpRowSize;  // 59,902

// F8: saves the view as an 8-bit BMP image, one or one per figure of the library.
void saveImage(FigureScreen& screen, OpenFiles& files, OpenLibrary& library, LoadedFigure& figure);

// The 1,078 bytes every image starts with.
const std::array<std::uint8_t, kBmpHeaderSize>& bmpHeader();
// The palette index of a screen colour 0-15: 4 x blue + 2 x green + red, plus 248 when intense.
constexpr std::uint8_t paletteIndex(int colour) {
    const int n = colour & 15;
    return static_cast<std::uint8_t>((n & 2) + 4 * (n & 1) + (n & 4) / 4 + 31 * (n & 8));
}
// The image file name made from a figure number: characters that would leave the folder or make
// a bad path ("/", "\", control characters) become "_", then ".BMP" is added.
std::string imageNameForFigure(std::string_view figureNumber);

enum class ImageWrite { Written, Aborted, NoName, Failed };
// The save step: writes `fileName` through the save file (header, then the view's rows
// bottom first as the screen shows them, with the "Writing:" count and an Esc test before each
// row). Reads the picture only. An aborted file stays open as the save file. On a
// failure the message is on the screen.
ImageWrite writeImage(TextOutput& text, Picture& picture, Keyboard& keys, OpenFiles& files, const std::string& fileName);
}  // namespace kaldo
