#pragma once
// The words a building step is told in, the same on the 3D screen's steps and in the table of
// steps written beside the step pictures: how the piece goes in, what it rests on, and who holds
// it up when a hand must hold it first.
#include <string>

#include "mesh/BuildOrder.h"

namespace kaldo {

// "straight down from above", or "in from the side (a piece above is in the way)".
std::string stepWay(const BuildStep& step);

// For step `k` (0-based) of the order: "resting on the table", "resting on pieces 1 and 3",
// "resting on the table and on piece 4"; empty for a step that does not rest.
std::string stepRest(const BuildOrder& order, std::size_t k);

// For a step that does not rest, how long the hand holds it: "until step 5, piece 2, holds it
// up", or, when no later piece comes under it, "until the last piece is in" (for the last
// step itself "in place").
std::string stepHold(const BuildOrder& order, std::size_t k);

}  // namespace kaldo
