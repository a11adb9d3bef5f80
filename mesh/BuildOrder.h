#pragma once
// The order in which to put a solution together with a real set: each piece lowered into place
// straight from above, coming to rest on the table or on a piece already placed. Pure: a solved
// grid in, the order out.
#include <vector>

namespace kaldo {

struct Grid;

struct BuildStep {
    int piece;       // 1 to 7
    bool fromAbove;  // no cube of an earlier piece lies above any of its cubes in the same column
    bool rests;      // one of its cubes is on the figure's lowest level or directly on an earlier piece
    bool onTable;    // one of its cubes is on the figure's lowest level
    unsigned restsOn;  // the earlier pieces with a cube directly below one of its cubes: bit p - 1 for piece p
    // For a piece that does not rest: the first later step (1-based) whose piece comes directly
    // under one of its cubes and so holds it up; 0 when none does.
    int heldUpAt;
    // A piece that does not rest needs a hand to hold it until later pieces hold it up.
    bool needsHand() const { return !rests; }
};

struct BuildOrder {
    std::vector<BuildStep> steps;  // one per piece of the solution
    bool valid = false;            // every step comes from above and rests
    int broken = 0;                // the rules the order breaks, added over its steps (0 when valid)
};

// The build order of a solved figure (cells 1 to 16 on each axis; 1 to 7 the pieces, any other
// cube value is not a piece and gives an empty order). Where an order meets both rules at every
// step, the first such order, trying lower pieces first at each step. Otherwise the order that
// breaks the fewest rules, a piece that must come in from the side counting before one that
// needs a hand (fewest steps not from above, then fewest steps that do not rest).
BuildOrder findBuildOrder(const Grid& solved);

}  // namespace kaldo
