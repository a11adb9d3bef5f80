#pragma once
// The whole program state: the console, the shared figure state, the solver's tables and the
// view's face colours. Every operation receives it by reference; tests build a fresh one.
#include <memory>

#include "model/SharedState.h"
#include "platform/Console.h"
#include "screen/FaceColours.h"
#include "solver/SolverTables.h"

namespace kaldo {

struct Program {
    explicit Program(Console& c) : console(c), solver(std::make_unique<SolverTables>()) {}

    Console& console;
    SharedState state;
    std::unique_ptr<SolverTables> solver;  // large: kept off the stack
    FaceColours faceColours;
};

}  // namespace kaldo
