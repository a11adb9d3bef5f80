#include "solver/Search.h"

#include <bit>
#include <string_view>

#include "shell/Program.h"
#include "solver/SolutionReport.h"

namespace kaldo {

namespace {

constexpr std::uint8_t kVirtualPlacement = 1;  // no region check
constexpr std::uint8_t kColourRejected = 2;    // the colour check rejects it (level 1)

std::uint32_t bitOf(int cell) { return cell > 0 ? std::uint32_t{1} << (cell - 1) : 0; }

// The search's working form of the tables: placements as cell masks by search level, and the
// neighbours as masks.
void buildSearchTables(SolverTables& t) {
    const int n = t.cubeCount;
    t.figureMask = n >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << n) - 1;
    for (int e = 0; e <= kCellCount; ++e) {
        std::uint32_t m = 0;
        for (int d = 2; d <= 7; ++d) m |= bitOf(t.neighbours[d][e]);
        t.neighbourMasks[e] = m;
    }
    for (int level = 1; level <= kPieceCount; ++level) {
        const int k = kLevelPiece[level];
        const auto& list = t.placements[k];
        int j = 1;
        for (; j <= kPlacementSlots && list[j][1] != 0; ++j) {
            std::uint32_t mask = 0;
            for (int c = 1; c <= 4; ++c) mask |= bitOf(list[j][c]);
            std::uint8_t flags = 0;
            if (list[j][1] > n) flags |= kVirtualPlacement;
            if (level == 1 && n == kCellCount &&
                t.cellColours[list[j][1]] + t.cellColours[list[j][2]] + t.cellColours[list[j][3]] !=
                    t.colourTarget)
                flags |= kColourRejected;
            t.levelMasks[level][j] = mask;
            t.levelFlags[level][j] = flags;
        }
        t.levelMasks[level][j] = 0;  // the end of the list
        t.levelLength[level] = static_cast<std::int16_t>(j - 1);
    }
}

// " p " then IDX(p) in integer form: at most 9 characters.
std::string_view progressText(char (&buffer)[12], int piece, int index) {
    buffer[0] = ' ';
    buffer[1] = static_cast<char>('0' + piece);
    buffer[2] = ' ';
    buffer[3] = ' ';
    int pos = 4;
    if (index >= 100) buffer[pos++] = static_cast<char>('0' + index / 100);
    if (index >= 10) buffer[pos++] = static_cast<char>('0' + index / 10 % 10);
    buffer[pos++] = static_cast<char>('0' + index % 10);
    buffer[pos++] = ' ';
    return {buffer, static_cast<std::size_t>(pos)};
}

}  // namespace

bool freeRegionsFillable(const SolverTables& t, std::uint32_t freeCubes) {
    std::uint32_t rest = freeCubes;
    while (rest != 0) {
        // Grow the region of the lowest free cube.
        std::uint32_t region = rest & (~rest + 1);
        std::uint32_t frontier = region;
        while (frontier != 0) {
            const int b = std::countr_zero(frontier);
            frontier &= frontier - 1;
            const std::uint32_t grown = t.neighbourMasks[b + 1] & rest & ~region;
            region |= grown;
            frontier |= grown;
        }
        rest &= ~region;
        if (rest == 0) return true;  // the last region is not tested
        if ((std::popcount(region) & 3) != 0) return false;
    }
    return true;
}

void search(Program& program) {
    SolverTables& t = *program.solver;
    Console& console = program.console;
    buildSearchTables(t);

    const std::uint32_t figure = t.figureMask;
    const bool output = t.progressOutput;
    std::uint32_t occupied[kPieceCount + 2] = {};
    int index[kPieceCount + 2] = {};       // by search level
    int lastPlaced[kPieceCount + 2] = {};  // by search level: the entry its piece last held
    long accepted = 0;
    bool solved = false;
    char buffer[12];

    int level = 1;
    for (;;) {
        const std::uint32_t* masks = t.levelMasks[level];
        const std::uint8_t* flags = t.levelFlags[level];
        const std::uint32_t taken = occupied[level];
        int j = index[level];
        std::uint32_t m;
        for (;;) {
            m = masks[++j];
            if (m == 0) break;
            if ((m & taken) != 0) continue;
            const std::uint8_t f = flags[j];
            if ((f & kColourRejected) != 0) continue;
            if (level < kPieceCount && (f & kVirtualPlacement) == 0 &&
                !freeRegionsFillable(t, figure & ~(taken | m)))
                continue;
            break;
        }
        if (m == 0) {
            if (level == 1) {
                index[1] = j;
                break;
            }
            index[level] = 0;
            --level;  // its piece is taken back: its cells are free again below occupied[level + 1]
            continue;
        }
        index[level] = j;
        lastPlaced[level] = j;
        occupied[level + 1] = taken | m;
        ++accepted;
        const int piece = kLevelPiece[level];
        if (output) {
            console.locate(piece + 2, 1);
            console.printLine(progressText(buffer, piece, j));
        }
        console.keepAlive();
        if (level == kPieceCount) {
            solved = true;
            break;
        }
        ++level;
        index[level] = 0;
    }

    // Leave the tables as the search's own steps would: the placement indices, the solution
    // record (each piece's last placement) and the free cells.
    t.acceptedPlacements = accepted;
    for (int l = 1; l <= kPieceCount; ++l) {
        const int k = kLevelPiece[l];
        t.placementIndex[k] = static_cast<std::int16_t>(index[l]);
        for (int c = 1; c <= 4; ++c) t.solution[k][c] = lastPlaced[l] != 0 ? t.placements[k][lastPlaced[l]][c] : 0;
    }
    const std::uint32_t held = solved ? occupied[kPieceCount + 1] : 0;
    t.freeCells[0] = 0;
    for (int e = 1; e <= kCellCount; ++e) t.freeCells[e] = (held & bitOf(e)) != 0 ? 0 : 1;

    if (solved) {
        successReport(program);
    } else {
        failureReport(program);
    }
}

}  // namespace kaldo
