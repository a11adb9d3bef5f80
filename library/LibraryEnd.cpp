#include "library/LibraryEnd.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "base/LineSplitter.h"
#include "model/FigureTag.h"
#include "platform/OpenFiles.h"

namespace kaldo {

namespace {

bool contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

// Follows a library line by line as the figure search and the block reader take it.
class BlockTracker {
public:
    enum class Where { Between, Descriptions, Rows, AfterEndMarker };

    void line(std::string_view text) {
        switch (where_) {
            case Where::Between:  // "/SOMAEND" is looked for first
                if (isEndLine(text))
                    where_ = Where::AfterEndMarker;
                else if (hasTagMark(text))
                    where_ = Where::Descriptions;
                break;
            case Where::Descriptions:  // the first line without ";" is the first row line
                if (!contains(text, ";")) where_ = contains(text, "/") ? Where::Rows : Where::Between;
                break;
            case Where::Rows:  // the first line without "/" ends the block
                if (!contains(text, "/")) where_ = Where::Between;
                break;
            case Where::AfterEndMarker: break;
        }
    }

    Where where() const { return where_; }

private:
    Where where_ = Where::Between;
};

}  // namespace

std::string beforeAppending(const std::filesystem::path& path, bool* behindEnd) {
    if (behindEnd != nullptr) *behindEnd = false;
    // Opened as every library is read: a pipe or a device (which may never end) is not read, and
    // nothing can take the file's place between a check and the opening.
    std::string error;
    std::FILE* file = openRegularFile(path, error);
    if (!file) return {};
    BlockTracker tracker;
    LineSplitter lines(file);
    std::string line;
    bool any = false;
    // After "/SOMAEND" only the last byte matters.
    while (tracker.where() != BlockTracker::Where::AfterEndMarker && lines.next(line)) {
        any = true;
        tracker.line(line);
    }
    // The last line has no line end: an appended block would run on from it.
    bool lineOpen = false;
    if (any && std::fseek(file, -1, SEEK_END) == 0) {
        const int lastByte = std::fgetc(file);
        lineOpen = lastByte != '\r' && lastByte != '\n';
    }
    std::fclose(file);
    if (!any) return {};
    std::string out;
    if (lineOpen) out += "\r\n";
    const BlockTracker::Where where = tracker.where();
    if (behindEnd != nullptr) *behindEnd = where == BlockTracker::Where::AfterEndMarker;
    if (where == BlockTracker::Where::Descriptions || where == BlockTracker::Where::Rows) out += "---\r\n";
    return out;
}

}  // namespace kaldo
