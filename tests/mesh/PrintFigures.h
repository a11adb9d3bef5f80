#pragma once
// The figures the print tests make solids of: a solved cube, a block with a hidden hole, a
// tunnel, overhangs, a bridge, a mushroom whose cap overhangs its stem, and two cubes that meet
// only along an edge.
#include <string>
#include <vector>

namespace kaldo::test {

struct PrintCase {
    const char* name;
    std::vector<std::vector<std::string>> levels;  // lowest level first
    bool edgeContact = false;                       // some cubes meet only along an edge
};

inline const std::vector<PrintCase> kPrintFigures = {
    {"solved cube", {{"441", "244", "222"}, {"511", "563", "766"}, {"553", "763", "773"}}},
    {"hollow block", {{"999", "999", "999"}, {"999", "9.9", "999"}, {"999", "999", "999"}}},
    {"tunnel", {{"111", "1.1", "111"}, {"222", "2.2", "222"}}},
    {"overhang", {{"1..", "..."}, {"11.", ".3."}, {"333", ".3."}}},
    {"bridge", {{"2...2"}, {"22222"}}},
    {"mushroom", {{"..7..", "..7.."}, {".777.", ".777."}, {"11111", "11111"}}},
    {"along an edge only", {{"1.", ".2"}}, true},
};

}  // namespace kaldo::test
