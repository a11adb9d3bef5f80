#pragma once
// The distinct solutions of one figure as they are found, and the library of solved blocks that
// holds them (one block per solution, numbered 1, 2, ...).
#include <functional>
#include <string>
#include <vector>

#include "model/Figure.h"
#include "solver/AllSolutions.h"

namespace kaldo {

class SolutionsLibrary final : public CountObserver {
public:
    // `keepGoing` is asked with the counts so far whether to go on; without it the count runs to
    // its end.
    explicit SolutionsLibrary(const Grid& figure, std::function<bool(const SolutionCount&)> keepGoing = {});

    bool keepGoing(const SolutionCount& soFar) override;
    void distinctSolution(const PieceLabels& solution) override;

    const std::vector<PieceLabels>& solutions() const { return solutions_; }
    // The figure with solution `index` (0-based) written into it, moved to start at level, row
    // and column 1.
    Grid solvedFigure(std::size_t index) const;

    // Writes the library `fileName` in the current folder: a short head, then every solution as a
    // solved block. It is written whole or not at all (a fault leaves no file of that name behind
    // and an older one as it was). False with the reason when it cannot be written.
    bool write(const std::string& fileName, const std::string& libraryName, const std::string& figureNumber,
               const SolutionCount& count, std::string& reason) const;

private:
    Grid figure_;
    std::function<bool(const SolutionCount&)> keepGoing_;
    std::vector<PieceLabels> solutions_;
};

// The rows of a figure block as the library format has them: per row, each level from the highest
// down as "/" and its cells ("1"-"9" a cube, "." empty), over the figure's box from index 1.
std::vector<std::string> figureBlockRows(const Grid& figure);

}  // namespace kaldo
