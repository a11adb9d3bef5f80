// Makes KALDO's icon at build time: the program's own drawing of the solved 3 x 3 x 3 cube in the
// colours of its pieces, rendered headless (F1 1, F2, F3 on the bundled library), cut out of the
// view and written as square PNG images with a transparent background.
//   make_icon FIGURES_FOLDER OUT_FOLDER SIZE...   writes OUT_FOLDER/kaldo-SIZE.png
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyScript.h"
#include "platform/Palette.h"
#include "platform/ScreenDump.h"
#include "platform/ScriptDisplay.h"
#include "shell/MainLoop.h"
#include "shell/Program.h"

namespace {

using namespace kaldo;

// The view of the figure on the screen (pixel columns 414-639, rows 43-300).
constexpr int kViewLeft = 414, kViewTop = 43, kViewWidth = 226, kViewHeight = 258;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The image as a PNG with its transparency.
std::string pngOf(const Image& image) {
    std::string rgba;
    rgba.reserve(image.pixels.size() * 4);
    for (const Rgba& p : image.pixels)
        rgba += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)};
    return encodeRgbaPng(image.width, image.height, rgba);
}

// The drawing of the figure: the part of the view that is not its background, on transparency.
Image cutOut(const Framebuffer& frame) {
    const std::uint8_t background = frame.get(kViewLeft, kViewTop);
    int left = kViewLeft + kViewWidth, right = -1, top = kViewTop + kViewHeight, bottom = -1;
    for (int y = kViewTop; y < kViewTop + kViewHeight; ++y)
        for (int x = kViewLeft; x < kViewLeft + kViewWidth; ++x)
            if (frame.get(x, y) != background) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    Image out;
    if (right < 0) return out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t c = frame.get(left + x, top + y);
            if (c != background) out.at(x, y) = {kVgaPalette[c][0], kVgaPalette[c][1], kVgaPalette[c][2], 255};
        }
    return out;
}

// The drawing on a square of `size`: enlarged by the largest whole factor that fits (its pixels
// stay sharp), or made smaller by averaging when it is larger than the square; centred.
Image iconOf(const Image& drawing, int size) {
    Image out{size, size, std::vector<Rgba>(static_cast<std::size_t>(size * size))};
    const int longest = std::max(drawing.width, drawing.height);
    if (longest <= size) {
        const int factor = size / longest;
        const int left = (size - drawing.width * factor) / 2, top = (size - drawing.height * factor) / 2;
        for (int y = 0; y < drawing.height * factor; ++y)
            for (int x = 0; x < drawing.width * factor; ++x)
                out.at(left + x, top + y) = drawing.at(x / factor, y / factor);
        return out;
    }
    // Each output pixel averages the source square it covers (colours weighted by their cover).
    const double scale = static_cast<double>(longest) / size;
    const double offsetX = (longest - drawing.width) / 2.0, offsetY = (longest - drawing.height) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            const double x0 = x * scale - offsetX, x1 = x0 + scale, y0 = y * scale - offsetY, y1 = y0 + scale;
            for (int sy = std::max(0, static_cast<int>(y0)); sy < std::min(drawing.height, static_cast<int>(y1) + 1); ++sy)
                for (int sx = std::max(0, static_cast<int>(x0)); sx < std::min(drawing.width, static_cast<int>(x1) + 1); ++sx) {
                    const double cover = (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx)) *
                                         (std::min<double>(y1, sy + 1) - std::max<double>(y0, sy));
                    if (cover <= 0) continue;
                    const Rgba& p = drawing.at(sx, sy);
                    const double alpha = cover * p.a / 255.0;
                    r += p.r * alpha, g += p.g * alpha, b += p.b * alpha, a += alpha;
                }
            const double area = scale * scale;
            if (a <= 0) continue;
            out.at(x, y) = {static_cast<std::uint8_t>(r / a + 0.5), static_cast<std::uint8_t>(g / a + 0.5),
                            static_cast<std::uint8_t>(b / a + 0.5), static_cast<std::uint8_t>(std::min(255.0, 255 * a / area + 0.5))};
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icon FIGURES_FOLDER OUT_FOLDER SIZE...\n");
        return 2;
    }
    const std::filesystem::path figures = argv[1], outFolder = argv[2];
    ScriptError error;
    auto script = parseKeyScript("{Enter}{F1}1{Enter}{F2}{F3}", error);
    ScriptDisplay display(std::move(*script), outFolder);
    Console console(display, figures);
    Program program(console);
    try {
        runProgram(program);
    } catch (const ProgramEnd&) {
    }
    console.files.closeAll();
    const Image drawing = cutOut(console.renderedFrame());
    if (drawing.width == 0) {
        std::fprintf(stderr, "make_icon: nothing was drawn (is SFIGBASE.HTM in %s?)\n", figures.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const std::filesystem::path file = outFolder / ("kaldo-" + std::to_string(size) + ".png");
        if (size < 16 || !writeFile(file, pngOf(iconOf(drawing, size)))) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
