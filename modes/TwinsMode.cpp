#include "modes/TwinsMode.h"

#include <chrono>
#include <memory>
#include <ostream>

#include "base/Cp437.h"
#include "base/TerminalProgress.h"
#include "model/FigureShape.h"
#include "library/LibraryFigures.h"
#include "platform/FileIdentity.h"

namespace kaldo {

namespace {

// A figure met: where it is, and the first figure of its shape.
struct Met {
    std::size_t library;
    std::string number;
};

}  // namespace

int runTwinsMode(const std::vector<std::string>& libraryNames, std::ostream& table, std::ostream& messages,
                 bool showProgressBar) {
    const auto start = std::chrono::steady_clock::now();
    // Every library is opened before anything is written; a file named twice (in another case,
    // by another path, through a link) is read once, under the first name it was given.
    std::vector<std::unique_ptr<LibraryFigures>> libraries;
    std::vector<std::string> names;
    int total = 0;
    for (const std::string& name : libraryNames) {
        auto library = std::make_unique<LibraryFigures>();
        if (!library->open(name)) {
            messages << "kaldo: " << library->error() << "\n";
            return 2;
        }
        bool again = false;
        for (const auto& earlier : libraries) again = again || sameFile(earlier->file(), library->file());
        if (again) continue;
        names.push_back(library->name());
        total += library->figureCount();
        libraries.push_back(std::move(library));
    }

    TerminalProgress bar(messages, showProgressBar, start);
    bar.draw(0, total, "read", "", true);
    table << "library\tnumber\tlibrary\tnumber\ttransform\n";
    ShapeGroups groups;
    std::vector<Met> met;  // every figure with cubes, by its number in `groups`
    // The rows of each group, kept until every figure is read, so that a group's rows stand
    // together in the order of its first figure.
    struct Twin {
        std::size_t figure;
        TwinTransform transform;
    };
    std::vector<std::vector<Twin>> twinsOf;  // by the number of the group's first figure
    std::size_t twins = 0;
    auto figure = std::make_unique<Grid>();
    std::string number;
    int read = 0;
    for (std::size_t l = 0; l < libraries.size(); ++l) {
        while (libraries[l]->next(number, *figure)) {
            bar.draw(++read, total, "read", toUtf8(number), false);
            const std::vector<ShapeCell> cells = shapeCells(*figure);
            if (cells.empty()) continue;  // too large to load, or no cube: no shape to compare
            const std::size_t first = groups.add(cells);
            met.push_back({l, number});
            twinsOf.emplace_back();
            if (first == met.size() - 1) continue;
            twinsOf[first].push_back({met.size() - 1, twinTransform(groups.shapeOfFirst(first), groups.last())});
            ++twins;
        }
    }
    bar.erase();
    for (std::size_t first = 0; first < twinsOf.size() && table; ++first)
        for (const Twin& twin : twinsOf[first])
            table << toUtf8(names[met[first].library]) << '\t' << toUtf8(met[first].number) << '\t'
                  << toUtf8(names[met[twin.figure].library]) << '\t' << toUtf8(met[twin.figure].number) << '\t'
                  << twinTransformWord(twin.transform) << '\n'
                  << std::flush;  // row by row: a signal that ends the program cuts no row
    table.flush();
    if (!table) {
        messages << "kaldo: cannot write the table of twins\n";
        return 1;
    }
    messages << "kaldo: " << twins << (twins == 1 ? " figure has" : " figures have") << " an earlier twin, among "
             << met.size() << (met.size() == 1 ? " figure" : " figures") << " of " << names.size()
             << (names.size() == 1 ? " library" : " libraries") << "\n";
    return 0;
}

}  // namespace kaldo
