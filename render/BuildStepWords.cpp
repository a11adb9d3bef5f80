/*
 * Turns the steps of a building order into phrases: the way in, what lies underneath, and, for a
 * piece that does not rest, how long it is held.
 */
#include "render/BuildStepWords.h"

namespace kaldo {

std::string stepWay(const BuildStep& step) {
    return step.fromAbove ? "straight down from above" : "in from the side (a piece above is in the way)";
}

std::string stepRest(const BuildOrder& order, std::size_t k) {
    if (k >= order.steps.size() || !order.steps[k].rests) return "";
    const BuildStep& step = order.steps[k];
    // The pieces placed before it that lie under it, in the order they were placed.
    std::string pieces;
    std::size_t count = 0;
    for (std::size_t j = 0; j < k; ++j) {
        const int p = order.steps[j].piece;
        // Piece p, counted from 1, is bit p - 1 of the mask: pieces 1 and 3 are binary 101.
        if ((step.restsOn & (1u << (p - 1))) == 0) continue;
        pieces += (count == 0 ? "" : ", ") + std::to_string(p);
        ++count;
    }
    // Only the last comma becomes a word: "1, 3, 4" turns into "1, 3 and 4".
    if (const auto last = pieces.rfind(", "); last != std::string::npos) pieces.replace(last, 2, " and ");
    std::string on = step.onTable ? "on the table" : "";
    if (count > 0) on += std::string(step.onTable ? " and " : "") + (count > 1 ? "on pieces " : "on piece ") + pieces;
    return "resting " + on;
}

std::string stepHold(const BuildOrder& order, std::size_t k) {
    if (k >= order.steps.size()) return "";
    // A step number counted from 1, hence the - 1 below; 0 means that no later step holds the
    // piece up.
    const int at = order.steps[k].heldUpAt;
    if (at > 0)
        return "until step " + std::to_string(at) + ", piece " +
               std::to_string(order.steps[static_cast<std::size_t>(at - 1)].piece) + ", holds it up";
    return k + 1 == order.steps.size() ? "in place" : "until the last piece is in";
}

}  // namespace kaldo
