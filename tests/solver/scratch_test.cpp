/*
 * Solves two figures one after the other in the same program and prints the screen rows after
 * each, asserting nothing.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "TestSupport.h"
#include "shell/Frame.h"
#include "shell/MainLoop.h"
#include "solver/SolveDriver.h"
namespace kaldo {

TEST(Scratch, Cube) {
    test::TestProgram t;
    // lowest level first
    test::setFigure(t.program.state, {{"###","###","###","..."},{"#.#","##.","###",".#."},{"###","###","###","..."},{"...",".#.","...","..."}});
    solveKey(t.program);
    for (int r = 1; r <= 21; ++r) std::cout << r << ": [" << t.trimmedRow(r) << "]\n";
     std::cout << "accepted " << t.program.solver->acceptedPlacements << "\n";
    // Seven cubes, 4 + 3: piece 1 covers three and a single four-cube piece the rest.
    test::setFigure(t.program.state, {{"##","##"},{"##","#."}});
    solveKey(t.program);
    for (int r = 1; r <= 21; ++r) std::cout << r << ": [" << t.trimmedRow(r) << "]\n";
}
}
