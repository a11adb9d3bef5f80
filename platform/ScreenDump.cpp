#include "platform/ScreenDump.h"

#include <array>
#include <cstdlib>
#include <cstdint>
#include <optional>

#include "base/Cp437.h"
#include "platform/AtomicFile.h"
#include "platform/Deflate.h"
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

// The picture data as one zlib stream of stored deflate blocks: what is written where zlib cannot
// be loaded (the web page), exact and readable by every PNG reader, only large.
std::string storedStream(const std::string& raw) {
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
    return z;
}

// A PNG of the given rows (each already led by its filter byte), compressed by zlib where it can
// be loaded, else in stored blocks.
std::string pngOf(std::uint32_t width, std::uint32_t height, char colourType, const std::string& palette,
                  const std::string& raw) {
    std::string reason;
    std::optional<std::string> compressed = zlibCompress(raw, reason);
    const std::string z = compressed ? std::move(*compressed) : storedStream(raw);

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

namespace {

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// One row of RGBA pixels, led by the filter that makes it smallest to compress: of the five PNG
// filters, the one whose bytes, read as signed, sum to the least in absolute value (zlib's and
// libpng's usual choice for true colour).
void appendFilteredRow(std::string& raw, const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
                       std::array<std::string, 5>& trial) {
    constexpr std::size_t kPixel = 4;
    std::size_t best = 0;
    long bestSum = -1;
    for (std::size_t filter = 0; filter < trial.size(); ++filter) {
        std::string& out = trial[filter];
        out.resize(bytes);
        long sum = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const int x = row[i];
            const int a = i >= kPixel ? row[i - kPixel] : 0;
            const int b = above ? above[i] : 0;
            const int c = i >= kPixel && above ? above[i - kPixel] : 0;
            int predicted = 0;
            switch (filter) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: predicted = paeth(a, b, c); break;
                default: break;
            }
            const auto value = static_cast<std::uint8_t>(x - predicted);
            out[i] = static_cast<char>(value);
            sum += value < 128 ? value : 256 - value;
        }
        if (bestSum < 0 || sum < bestSum) {
            bestSum = sum;
            best = filter;
        }
    }
    raw.push_back(static_cast<char>(best));
    raw += trial[best];
}

}  // namespace

std::string encodeRgbaPng(int width, int height, std::string_view rgba) {
    std::string raw;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    raw.reserve(static_cast<std::size_t>(height) * (rowBytes + 1));
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(rgba.data());
    std::array<std::string, 5> trial;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * rowBytes;
        appendFilteredRow(raw, row, y > 0 ? row - rowBytes : nullptr, rowBytes, trial);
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
