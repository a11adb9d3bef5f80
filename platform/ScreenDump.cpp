#include "platform/ScreenDump.h"

#include <array>
#include <cstdint>

#include "base/Cp437.h"
#include "platform/AtomicFile.h"
#include "platform/Palette.h"

namespace kaldo {

namespace {

std::uint32_t crc32(const std::string& data, std::size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i)
        c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += body;
    put32(out, crc32(out, start));
}

}  // namespace

namespace {

// A PNG of the given rows (each already led by its filter byte), in one zlib stream of stored
// deflate blocks: nothing to compress with, and the files stay exact.
std::string pngOf(std::uint32_t width, std::uint32_t height, char colourType, const std::string& palette,
                  const std::string& raw) {
    std::string z = {static_cast<char>(0x78), static_cast<char>(0x01)};
    std::size_t pos = 0;
    do {
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<char>(len & 0xFF));
        z.push_back(static_cast<char>(len >> 8));
        z.push_back(static_cast<char>(~len & 0xFF));
        z.push_back(static_cast<char>((~len >> 8) & 0xFF));
        z.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (char ch : raw) {
        a = (a + static_cast<std::uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, width);
    put32(header, height);
    header += std::string{8, colourType, 0, 0, 0};  // 8 bits
    chunk(png, "IHDR", header);
    if (!palette.empty()) chunk(png, "PLTE", palette);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace

std::string encodePng(const Framebuffer& frame) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(kScreenHeight * (kScreenWidth + 1)));
    for (int y = 0; y < kScreenHeight; ++y) {
        raw.push_back(0);  // no filter
        raw.append(reinterpret_cast<const char*>(frame.data() + y * kScreenWidth), kScreenWidth);
    }
    std::string palette;
    for (const auto& rgb : kVgaPalette)
        for (std::uint8_t v : rgb) palette.push_back(static_cast<char>(v));
    return pngOf(kScreenWidth, kScreenHeight, 3, palette, raw);  // palette colour
}

std::string encodeRgbaPng(int width, int height, std::string_view rgba) {
    std::string raw;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    raw.reserve(static_cast<std::size_t>(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.append(rgba.substr(static_cast<std::size_t>(y) * rowBytes, rowBytes));
    }
    return pngOf(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 6, {}, raw);  // RGBA
}

std::string textDump(const TextLayer& text) {
    std::string out;
    for (int row = 1; row <= kTextRows; ++row) {
        out += toUtf8(text.rowText(row));
        out += '\n';
    }
    return out;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // As every file the program writes: a link is written where it leads, a device or a pipe as
    // it stands (never waiting for a reader), and a file beside its place under a hidden name of
    // its own, put there when whole, so that a full disk never leaves a cut file (an older one
    // stays as it was) and two runs writing the same name never share a temporary file.
    AtomicFile file(path);
    std::string reason;
    return file.error().empty() && file.writeWhole(bytes, reason);
}

}  // namespace kaldo
