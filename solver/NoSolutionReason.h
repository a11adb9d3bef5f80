#pragma once
// Why a figure that passes the checks has no solution: the strongest reason that holds, each one
// proved, never guessed. In order of preference: a cube that no placement of a piece the figure
// uses covers; a piece every solution needs that fits nowhere (or too few four-cube pieces that
// fit); a part of the figure cut off from the rest whose size no set of the pieces can make; the
// checkerboard colouring, whose two colour counts the pieces cannot cover; else the exhaustive
// search itself, with the placements it tried. Pure computation: no console, no allocation but the text.
#include <cstdint>
#include <span>
#include <string>

namespace kaldo {

enum class NoSolutionKind : std::uint8_t {
    None,              // the figure has a solution, failed the check, or the count was stopped
    UncoveredCube,     // no placement covers the cube at `cube`
    PieceFitsNowhere,  // `piece` fits nowhere; or (piece 0) only `fitting` four-cube pieces fit, `needed` needed
    CutOffPart,        // the part holding `cube`, of `partCubes` cubes; `otherPart`: another part that needs the three-cube piece too
    Colouring,         // the cubes on the two colours of the checkerboard against what the pieces can cover
    ExhaustiveSearch,  // none of the above: the search tried `placementsTried` placements
};

struct NoSolutionReason {
    NoSolutionKind kind = NoSolutionKind::None;
    // A cube of the figure: level, row and column from 1 within the figure's box.
    std::uint8_t cube[3] = {};
    std::uint8_t piece = 0;
    std::uint8_t fitting = 0, needed = 0;
    std::uint8_t partCubes = 0, otherPart = 0;
    std::uint8_t firstColour = 0, secondColour = 0;  // cubes on each colour, the first the larger
    std::uint32_t coverable = 0;  // bit d: the pieces can cover d more cubes of one colour than of the other
    std::uint64_t placementsTried = 0;
    friend bool operator==(const NoSolutionReason&, const NoSolutionReason&) = default;
};

// The reason in words, one line ("no piece covers the cube at level 1, row 2, column 5"); empty
// for NoSolutionKind::None.
std::string describeNoSolution(const NoSolutionReason& reason);

// The figure as the count read it. Cube e (0 to cubes - 1) stands at place[e] (level, row,
// column from 0 within the box), bit e of a set of cubes; placements[k] lists every set of cubes
// that piece k (1 to 7) covers in some place of the figure.
struct FigureForReasons {
    int cubes = 0;
    const std::uint8_t (*place)[3] = nullptr;
    const std::uint32_t* neighbours = nullptr;  // the face neighbours of each cube
    std::span<const std::uint32_t> placements[8];
};

// The strongest reason that holds for a figure of 3 to 27 cubes that passes the checks and whose
// count found no solution after trying `placementsTried` placements.
NoSolutionReason findNoSolutionReason(const FigureForReasons& figure, std::uint64_t placementsTried);

}  // namespace kaldo
