#include "library/LibraryName.h"

#include <cstdio>
#include <string>

#include "base/LineSplitter.h"

namespace kaldo {

std::string libraryBaseName(const std::string& name) {
    if (name.size() < 4) return name;
    const std::string tail = name.substr(name.size() - 4);
    const bool htm = tail[0] == '.' && (tail[1] | 32) == 'h' && (tail[2] | 32) == 't' && (tail[3] | 32) == 'm';
    return htm ? name.substr(0, name.size() - 4) : name;
}

int countLibraryFigures(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    LineSplitter lines(file);
    std::string line;
    int count = 0;
    while (lines.next(line)) {
        if (line.find("/SOMAEND") != std::string::npos) break;
        count += line.find("/SOMA") != std::string::npos;
    }
    std::fclose(file);
    return count;
}

}  // namespace kaldo
