#include "solver/NoSolutionReason.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "model/PieceSet.h"

namespace kaldo {

namespace {

// Differences of colour counts as bits of a 64-bit set: bit kZero + d for d from -27 to 27.
constexpr int kZero = 32;

using Cells = std::uint32_t;

// The pieces a figure of `cubes` cubes takes: piece 1 with 4k + 3 cubes, and k four-cube pieces.
struct PiecesUsed {
    bool threeCubePiece;
    int fourCubePieces;
};

PiecesUsed piecesUsed(int cubes) { return {cubes % 4 == 3, cubes / 4}; }

bool usable(const PiecesUsed& used, int piece) {
    return piece == 1 ? used.threeCubePiece : used.fourCubePieces > 0;
}

void setCube(NoSolutionReason& reason, const FigureForReasons& figure, int e) {
    for (int a = 0; a < 3; ++a) reason.cube[a] = static_cast<std::uint8_t>(figure.place[e][a] + 1);
}

bool uncoveredCube(const FigureForReasons& figure, const PiecesUsed& used, NoSolutionReason& reason) {
    Cells covered = 0;
    for (int k = 1; k <= kPieceCount; ++k)
        if (usable(used, k))
            for (const Cells cells : figure.placements[k]) covered |= cells;
    const Cells all = (Cells{1} << figure.cubes) - 1;  // at most 27 cubes
    const Cells left = all & ~covered;
    if (left == 0) return false;
    reason.kind = NoSolutionKind::UncoveredCube;
    setCube(reason, figure, std::countr_zero(left));
    return true;
}

bool pieceFitsNowhere(const FigureForReasons& figure, const PiecesUsed& used, NoSolutionReason& reason) {
    if (used.threeCubePiece && figure.placements[1].empty()) {
        reason.kind = NoSolutionKind::PieceFitsNowhere;
        reason.piece = 1;
        return true;
    }
    int fitting = 0;
    for (int k = 2; k <= kPieceCount; ++k) {
        if (!figure.placements[k].empty()) {
            ++fitting;
        } else if (used.fourCubePieces == kFourCubePieces) {  // every piece is needed
            reason.kind = NoSolutionKind::PieceFitsNowhere;
            reason.piece = static_cast<std::uint8_t>(k);
            return true;
        }
    }
    if (fitting >= used.fourCubePieces) return false;
    reason.kind = NoSolutionKind::PieceFitsNowhere;
    reason.fitting = static_cast<std::uint8_t>(fitting);
    reason.needed = static_cast<std::uint8_t>(used.fourCubePieces);
    return true;
}

// The parts of the figure (cubes joined face to face), each filled by pieces of its own: a part of
// 4b cubes takes b four-cube pieces, one of 4b + 3 the three-cube piece too; no other size can be
// made, and only one part can have the three-cube piece.
bool cutOffPart(const FigureForReasons& figure, const PiecesUsed& used, NoSolutionReason& reason) {
    Cells left = (Cells{1} << figure.cubes) - 1;
    int threePart = 0;  // cubes of the part that takes the three-cube piece
    while (left != 0) {
        const int first = std::countr_zero(left);
        Cells part = Cells{1} << first, grown = part;
        while (grown != 0) {
            Cells around = 0;
            for (Cells c = grown; c != 0; c &= c - 1) around |= figure.neighbours[std::countr_zero(c)];
            grown = around & left & ~part;
            part |= grown;
        }
        left &= ~part;
        const int size = std::popcount(part);
        const int remainder = size % 4;
        if (remainder == 0) continue;
        if (remainder == 3 && used.threeCubePiece && threePart == 0) {
            threePart = size;
            continue;
        }
        reason.kind = NoSolutionKind::CutOffPart;
        setCube(reason, figure, first);
        reason.partCubes = static_cast<std::uint8_t>(size);
        if (remainder == 3 && used.threeCubePiece) reason.otherPart = static_cast<std::uint8_t>(threePart);
        return true;
    }
    return false;
}

std::uint64_t shifted(std::uint64_t set, int by) { return by >= 0 ? set << by : set >> -by; }

// The cells coloured as a checkerboard (level + row + column even or odd): each piece covers a
// fixed split, 2 and 2 cubes, 3 and 1, or (piece 1) 2 and 1. The differences (cubes of colour 0
// less cubes of colour 1) the pieces the figure takes can cover together, each piece in one of
// the places it has in the figure, must hold the figure's own.
bool colouring(const FigureForReasons& figure, const PiecesUsed& used, NoSolutionReason& reason) {
    int colour[2] = {0, 0};
    Cells zero = 0;
    for (int e = 0; e < figure.cubes; ++e) {
        const std::uint8_t* at = figure.place[e];
        const int k = (at[0] + at[1] + at[2]) % 2;
        ++colour[k];
        if (k == 0) zero |= Cells{1} << e;
    }
    // The differences each piece can cover.
    std::uint64_t differences[kPieceCount + 1] = {};
    for (int k = 1; k <= kPieceCount; ++k)
        for (const Cells cells : figure.placements[k]) {
            const int d = 2 * std::popcount(cells & zero) - std::popcount(cells);
            differences[k] |= std::uint64_t{1} << (kZero + d);
        }
    // reach[n]: the differences n four-cube pieces (with the three-cube piece when the figure
    // takes it) can cover.
    std::uint64_t reach[kFourCubePieces + 1] = {std::uint64_t{1} << kZero};
    auto add = [](std::uint64_t from, std::uint64_t values) {
        std::uint64_t out = 0;
        for (std::uint64_t v = values; v != 0; v &= v - 1) out |= shifted(from, std::countr_zero(v) - kZero);
        return out;
    };
    if (used.threeCubePiece) reach[0] = add(reach[0], differences[1]);
    for (int k = 2; k <= kPieceCount; ++k)
        for (int n = kFourCubePieces - 1; n >= 0; --n) reach[n + 1] |= add(reach[n], differences[k]);
    const std::uint64_t can = reach[used.fourCubePieces];
    const int difference = colour[0] - colour[1];
    if (((can >> (kZero + difference)) & 1) != 0) return false;
    reason.kind = NoSolutionKind::Colouring;
    reason.firstColour = static_cast<std::uint8_t>(std::max(colour[0], colour[1]));
    reason.secondColour = static_cast<std::uint8_t>(std::min(colour[0], colour[1]));
    reason.coverable = 0;
    for (std::uint64_t v = can; v != 0; v &= v - 1) reason.coverable |= std::uint32_t{1} << std::abs(std::countr_zero(v) - kZero);
    return true;
}

}  // namespace

NoSolutionReason findNoSolutionReason(const FigureForReasons& figure, std::uint64_t placementsTried) {
    NoSolutionReason reason;
    reason.placementsTried = placementsTried;
    const PiecesUsed used = piecesUsed(figure.cubes);
    if (uncoveredCube(figure, used, reason) || pieceFitsNowhere(figure, used, reason) ||
        cutOffPart(figure, used, reason))
        return reason;
    reason = {};
    reason.placementsTried = placementsTried;
    if (colouring(figure, used, reason)) return reason;
    reason.kind = NoSolutionKind::ExhaustiveSearch;
    return reason;
}

std::string describeNoSolution(const NoSolutionReason& r) {
    auto cubeAt = [&] {
        return "level " + std::to_string(r.cube[0]) + ", row " + std::to_string(r.cube[1]) + ", column " +
               std::to_string(r.cube[2]);
    };
    switch (r.kind) {
        case NoSolutionKind::None: return "";
        case NoSolutionKind::UncoveredCube: return "no piece can cover the cube at " + cubeAt();
        case NoSolutionKind::PieceFitsNowhere:
            if (r.piece != 0) return "piece " + std::to_string(r.piece) + " fits nowhere in the figure";
            return "only " + std::to_string(r.fitting) + " of the four-cube pieces fit in the figure, " +
                   std::to_string(r.needed) + " are needed";
        case NoSolutionKind::CutOffPart:
            if (r.otherPart != 0)
                return "parts of " + std::to_string(r.otherPart) + " and " + std::to_string(r.partCubes) +
                       " cubes are cut off from each other: both need the three-cube piece";
            return "a part of " + std::to_string(r.partCubes) + " cubes (the cube at " + cubeAt() +
                   " among them) is cut off from the rest: no set of the pieces used has " +
                   std::to_string(r.partCubes) + " cubes";
        case NoSolutionKind::Colouring: {
            const int difference = r.firstColour - r.secondColour;
            std::string text = "checkerboard colouring: " + std::to_string(r.firstColour) + " cubes of one colour, " +
                               std::to_string(r.secondColour) + " of the other; the pieces can cover a difference of ";
            if (r.coverable == 0) return text + "none, not " + std::to_string(difference);
            const int most = 31 - std::countl_zero(r.coverable);
            if (most < difference) return text + "at most " + std::to_string(most) + ", not " + std::to_string(difference);
            for (std::uint32_t v = r.coverable; v != 0; v &= v - 1) {
                const bool last = (v & (v - 1)) == 0;
                text += (v == r.coverable ? "" : last ? " or " : ", ") + std::to_string(std::countr_zero(v));
            }
            return text + ", not " + std::to_string(difference);
        }
        case NoSolutionKind::ExhaustiveSearch:
            return "exhaustive search: " + std::to_string(r.placementsTried) + " placements tried";
    }
    return "";
}

}  // namespace kaldo
