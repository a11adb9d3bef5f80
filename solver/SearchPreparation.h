#pragma once
// Search preparation: the neighbour table, the cell colours and the colour target, and for a
// figure of fewer than 27 cubes the virtual placements put in front of the lists.
namespace kaldo {

struct Program;

void prepareSearch(Program& program);

}  // namespace kaldo
