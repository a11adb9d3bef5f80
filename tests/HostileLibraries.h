#pragma once
// Libraries made to hurt: every byte value, enormous lines, odd line ends, figures too large for
// the grid, and very many figures. Each must load, solve, export and save back without a fault.
#include <string>
#include <utility>
#include <vector>

namespace kaldo::test {

struct HostileLibrary {
    std::string name;  // file name without ".HTM"
    std::string bytes;
};

inline std::string cube3Block(const std::string& number) {
    return "/SOMA" + number + " cube\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n";
}

// `figures` small figures of four cubes (two levels of a 1 x 2 bar), numbered 1, 2, ...
inline std::string manyFigures(int figures) {
    std::string out = "many figures\r\n";
    out.reserve(static_cast<std::size_t>(figures) * 30);
    for (int i = 1; i <= figures; ++i) out += "/SOMA" + std::to_string(i) + "\r\n/11/11\r\n---\r\n";
    return out;
}

inline std::vector<HostileLibrary> hostileLibraries(bool large) {
    std::vector<HostileLibrary> libs;
    libs.push_back({"EMPTY", ""});
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    libs.push_back({"BYTES", "/SOMA1" + bytes + "\r\n;" + bytes + "\r\n/1" + bytes + "/1\r\n/11\r\n" + bytes + cube3Block("2")});
    libs.push_back({"NULS", std::string("/SOMA1\0\0\r\n/1\0" "1/1\0" "1\r\n/11/11\r\n---\r\n", 28) + cube3Block("2")});
    libs.push_back({"LONECR", "head\r/SOMA1 x\r; desc\r/11/11\r/11/11\r---\r/SOMA2\r/111/111/111\r/111/111/111\r/111/111/111\r---"});
    libs.push_back({"NOEOL", "/SOMA1\r\n/11/11\r\n/11/11"});
    libs.push_back({"TAGEND", "head\r\n/SOMA1"});
    libs.push_back({"DESCEND", "/SOMA1\r\n; only a description"});
    const std::string megabyte(1 << 20, 'x');
    libs.push_back({"LONGLINE", megabyte + "\r\n/SOMA1 " + megabyte + "\r\n;" + megabyte + "\r\n/1" + megabyte +
                                   "/1\r\n/" + std::string(1 << 20, '/') + "\r\n---\r\n" + cube3Block("2")});
    // 17 levels, 17 rows and 17 columns: more than the grid holds.
    std::string tall = "/SOMA1 tall\r\n/";
    for (int l = 0; l < 17; ++l) tall += std::string(l ? "/" : "") + "1";
    tall += "\r\n---\r\n";
    std::string deep = "/SOMA2 deep\r\n";
    for (int r = 0; r < 17; ++r) deep += "/1/1\r\n";
    deep += "---\r\n";
    std::string wide = "/SOMA3 wide\r\n/" + std::string(17, '1') + "/" + std::string(17, '1') + "\r\n---\r\n";
    libs.push_back({"TOOBIG", tall + deep + wide + cube3Block("4")});
    libs.push_back({"MANYCUBE", "/SOMA1 28 cubes\r\n/1111/1111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n"
                                "/SOMA2 64 cubes\r\n/1111/1111/1111/1111\r\n/1111/1111/1111/1111\r\n"
                                "/1111/1111/1111/1111\r\n/1111/1111/1111/1111\r\n---\r\n"});
    // Figures that start away from index 1: an empty lowest level, row or column.
    libs.push_back({"OFFSET", "/SOMA1 high\r\n/111/111/111/...\r\n/111/111/111/...\r\n/111/111/111/...\r\n---\r\n"
                              "/SOMA2 back\r\n/.../.../...\r\n/111/111/111\r\n/111/111/111\r\n/111/111/111\r\n---\r\n"
                              "/SOMA3 right\r\n/.111/.111/.111\r\n/.111/.111/.111\r\n/.111/.111/.111\r\n---\r\n"});
    std::string described = "/SOMA1 talkative\r\n";
    for (int i = 0; i < 5000; ++i) described += "; description line " + std::to_string(i) + "\r\n";
    described += "/11/11\r\n/11/11\r\n---\r\n";
    libs.push_back({"DESCS", described});
    libs.push_back({"MANY", manyFigures(large ? 100000 : 2000)});
    return libs;
}

}  // namespace kaldo::test
