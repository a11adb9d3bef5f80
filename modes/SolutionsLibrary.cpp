#include "modes/SolutionsLibrary.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/Cp437.h"
#include "base/Version.h"
#include "library/LibraryFormat.h"
#include "library/LibraryName.h"
#include "model/FigureTag.h"
#include "platform/AtomicFile.h"

namespace kaldo {

SolutionsLibrary::SolutionsLibrary(const Grid& figure, std::function<bool(const SolutionCount&)> keepGoing)
    : figure_(figure), keepGoing_(std::move(keepGoing)) {
    moveFigureToCorner(figure_);
}

bool SolutionsLibrary::keepGoing(const SolutionCount& soFar) { return !keepGoing_ || keepGoing_(soFar); }

void SolutionsLibrary::distinctSolution(const PieceLabels& solution) { solutions_.push_back(solution); }

Grid SolutionsLibrary::solvedFigure(std::size_t index) const {
    Grid solved = figure_;
    if (index < solutions_.size()) writeSolution(solved, solutions_[index]);
    return solved;
}

std::vector<std::string> figureBlockRows(const Grid& figure) {
    // From row, level and column 1 to the figure's highest (none for an empty figure).
    const Box box = boundingBox(figure);
    std::vector<std::string> out;
    for (int r = 1; r <= box.highRow; ++r) out.push_back(blockRow(figure, r, box.highLevel, box.highColumn));
    return out;
}

bool SolutionsLibrary::write(const std::string& fileName, const std::string& libraryName,
                             const std::string& figureNumber, const SolutionCount& count,
                             std::string& reason) const {
    const std::string of = "figure " + figureNumber + " of " + libraryFileName(libraryName);
    std::string text;
    auto line = [&](const std::string& s) { text += s + "\r\n"; };
    // Every line but the tags: a library or figure name must not read as a tag there.
    auto untagged = [&](const std::string& s) { line(withoutTag(s)); };
    untagged("The " + std::to_string(count.distinct) + " distinct solutions of " + of);
    untagged(std::string("(") + std::to_string(count.solutions) + " solutions in all), one solved block each.");
    line("Written by " + std::string(kProgramTitle) + "; rows show piece numbers.");
    line("");
    const std::string total = std::to_string(solutions_.size());
    for (std::size_t i = 0; i < solutions_.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        line(std::string(kTagMark) + n + " Solution " + n + " of " + total);
        untagged("; Solution " + n + " of " + total + ", " + of);
        for (const std::string& row : figureBlockRows(solvedFigure(i))) line(row);
        line("---");
    }
    line(std::string(kEndMark));

    // Written to a hidden file of its own beside the target and then put in its place, so that
    // the target is whole or absent; a link is written where it leads, a folder is refused.
    AtomicFile part(diskName(fileName));  // the name as the disk has it
    std::error_code ec;
    if (!part.error().empty() || (!part.temporary() && std::filesystem::is_directory(part.file(), ec))) {
        reason = part.error().empty() ? std::string("not a regular file") : part.error();
        return false;
    }
    // A device or a pipe (where a link may lead) is written as it stands, as every writer does.
    return part.writeWhole(text, reason);
}

}  // namespace kaldo
