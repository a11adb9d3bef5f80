#include "library/LibraryName.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kaldo {

std::string libraryBaseName(const std::string& name) {
    if (name.size() < 4) return name;
    const std::string tail = name.substr(name.size() - 4);
    const bool htm = tail[0] == '.' && (tail[1] | 32) == 'h' && (tail[2] | 32) == 't' && (tail[3] | 32) == 'm';
    return htm ? name.substr(0, name.size() - 4) : name;
}

int countLibraryFigures(const std::filesystem::path& path) {
    constexpr auto pack = [](std::string_view text) {
        std::uint64_t word = 0;
        for (char ch : text) word = word << 8 | static_cast<unsigned char>(ch);
        return word;
    };
    constexpr std::uint64_t kTag = pack("/SOMA"), kTagMask = (std::uint64_t{1} << 40) - 1;
    constexpr std::uint64_t kEnd = pack("/SOMAEND");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    int count = 0;
    bool tag = false;
    std::uint64_t last = 0;
    std::array<char, 1 << 16> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            const char ch = chunk[i];
            if (ch == '\r' || ch == '\n') {
                count += tag;
                tag = false;
                last = 0;
                continue;
            }
            last = last << 8 | static_cast<unsigned char>(ch);
            if (last == kEnd) {
                std::fclose(file);
                return count;
            }
            tag = tag || (last & kTagMask) == kTag;
        }
    }
    std::fclose(file);
    return count + tag;
}

}  // namespace kaldo
