/*
 * Strips a typed library extension from a name and counts a library's figures without reading
 * their cells. The path overload opens the file, hands its lines to the LineSplitter overload and
 * closes it again; that one stops at the end line.
 */
#include "library/LibraryName.h"

#include <cstdio>
#include <string>

#include "base/LineSplitter.h"
#include "model/FigureTag.h"
#include "platform/OpenFiles.h"

namespace kaldo {

std::string libraryBaseName(const std::string& name) {
    const std::size_t length = kLibraryExtension.size();
    if (name.size() < length) return name;
    const std::string tail = name.substr(name.size() - length);
    // `| 32` folds ASCII capitals to small letters, so "nosol.Htm" gives "nosol".
    const bool htm = tail[0] == '.' && (tail[1] | 32) == 'h' && (tail[2] | 32) == 't' && (tail[3] | 32) == 'm';
    return htm ? name.substr(0, name.size() - length) : name;
}

int countLibraryFigures(const std::filesystem::path& path) {
    std::string error;
    std::FILE* file = openRegularFile(path, error);
    if (!file) return 0;
    LineSplitter lines(file);
    const int count = countLibraryFigures(lines);
    std::fclose(file);
    return count;
}

int countLibraryFigures(LineSplitter& lines) {
    std::string line;
    int count = 0;
    while (lines.next(line)) {
        if (isEndLine(line)) break;
        count += hasTagMark(line);
    }
    return count;
}

}  // namespace kaldo
