#include "library/LibraryEnd.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace kaldo {

namespace {

constexpr std::uint64_t pack(std::string_view text) {
    std::uint64_t word = 0;
    for (char ch : text) word = word << 8 | static_cast<unsigned char>(ch);
    return word;
}

// Follows a library line by line as the figure search and the block reader take it.
class BlockTracker {
public:
    enum class Where { Between, Descriptions, Rows, AfterEndMarker };

    void add(unsigned char ch) {
        last_ = last_ << 8 | ch;
        semicolon_ = semicolon_ || ch == ';';
        slash_ = slash_ || ch == '/';
        endMarker_ = endMarker_ || last_ == kEnd;
        tag_ = tag_ || (last_ & kTagMask) == kTag;
    }

    void endLine() {
        switch (where_) {
            case Where::Between:  // "/SOMAEND" is looked for first
                if (endMarker_)
                    where_ = Where::AfterEndMarker;
                else if (tag_)
                    where_ = Where::Descriptions;
                break;
            case Where::Descriptions:  // the first line without ";" is the first row line
                if (!semicolon_) where_ = slash_ ? Where::Rows : Where::Between;
                break;
            case Where::Rows:  // the first line without "/" ends the block
                if (!slash_) where_ = Where::Between;
                break;
            case Where::AfterEndMarker: break;
        }
        last_ = 0;
        semicolon_ = slash_ = tag_ = endMarker_ = false;
    }

    Where where() const { return where_; }

private:
    static constexpr std::uint64_t kTag = pack("/SOMA"), kTagMask = (std::uint64_t{1} << 40) - 1;
    static constexpr std::uint64_t kEnd = pack("/SOMAEND");

    Where where_ = Where::Between;
    std::uint64_t last_ = 0;  // the last eight bytes of the line
    bool semicolon_ = false, slash_ = false, tag_ = false, endMarker_ = false;
};

}  // namespace

std::string beforeAppending(const std::filesystem::path& path, bool* behindEnd) {
    if (behindEnd != nullptr) *behindEnd = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};  // a device may never end
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    BlockTracker tracker;
    bool any = false, lineOpen = false, afterCr = false;
    std::array<unsigned char, 1 << 16> chunk;
    std::size_t got = 0;
    while (tracker.where() != BlockTracker::Where::AfterEndMarker &&
           (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        any = true;
        for (std::size_t i = 0; i < got; ++i) {
            const unsigned char ch = chunk[i];
            const bool lf = ch == '\n';
            if (ch == '\r' || lf) {
                if (!(lf && afterCr)) tracker.endLine();  // CR LF ends one line
                afterCr = !lf;
                lineOpen = false;
                continue;
            }
            afterCr = false;
            lineOpen = true;
            tracker.add(ch);
        }
    }
    // After "/SOMAEND" only the last byte matters.
    if (tracker.where() == BlockTracker::Where::AfterEndMarker && std::fseek(file, -1, SEEK_END) == 0) {
        const int lastByte = std::fgetc(file);
        lineOpen = lastByte != '\r' && lastByte != '\n';
    }
    std::fclose(file);
    if (!any) return {};
    std::string out;
    if (lineOpen) {
        out += "\r\n";
        tracker.endLine();
    }
    const BlockTracker::Where where = tracker.where();
    if (behindEnd != nullptr) *behindEnd = where == BlockTracker::Where::AfterEndMarker;
    if (where == BlockTracker::Where::Descriptions || where == BlockTracker::Where::Rows) out += "---\r\n";
    return out;
}

}  // namespace kaldo
