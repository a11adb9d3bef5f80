#pragma once
// What goes with a printed set: an open box the finished 3 x 3 x 3 cube stands in, and a small
// print that tries the clearance (a ring and the cube that goes through it, at three clearances). Pure: sizes in, solids out.
#include <array>
#include <string>
#include <vector>

#include "mesh/PrintMesh.h"

namespace kaldo {

// The box's walls and floor, in millimetres.
inline constexpr double kDefaultBoxWall = 2.0;

// Why a box with walls of `wall` mm cannot be made (more than 0, at most 100 mm), or empty.
std::string boxWallProblem(double wall);

// The open box: inside, a square of three units and twice the gap each way, three units deep;
// walls and floor `wall` thick; its lowest corner at 0, 0, 0. Labelled "Box".
PrintSolid cubeBox(const PrintSizes& sizes, double wall);

// The fit test's clearances: half the gap, the gap, and one and a half times the gap.
std::array<double, 3> fitTestClearances(double gap);

// Why the fit test cannot be made at these sizes (the gap must be more than 0, and each of its
// clearances must pass printSizesProblem), or empty.
std::string fitTestProblem(const PrintSizes& sizes);

// For each clearance, smallest first: a ring, its walls a third of a unit thick and half a unit
// high, around a square hole of a unit and twice the clearance, and a cube of a unit less twice
// the clearance, so the cube goes through the ring as two pieces of the set moved in by that gap
// meet face to face. The two of the k-th
// clearance take piece k's colour (piece = k, 1 to 3) and the labels "Ring 0.05 mm" and
// "Cube 0.05 mm". Each clearance a column on the plate, the cube in front of its ring, a unit
// apart; on a plate too small for that, laid out on plates as pieces apart are.
std::vector<PrintSolid> fitTestSolids(const PrintSizes& sizes);

// A clearance as the labels write it: "0.05", "0.1", "0.15".
std::string clearanceText(double millimetres);

}  // namespace kaldo
