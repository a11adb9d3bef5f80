#pragma once
// The command-line modes of the all-solutions count: `kaldo --count NAME [--jobs N]` and
// `kaldo --solutions NAME NUMBER`. Both work without a window; what they write goes beside the
// library.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "solver/PlacedPieces.h"

namespace kaldo {

// Reads a --jobs value: a whole number from 1 to 4096. False for anything else.
bool parseJobCount(const std::string& text, int& jobs);
// Every core the program may run on: the most threads that ever count faster.
int usableCores();
// The threads to count on when --jobs is not given: every usable core but one on a machine of more
// than four, so that the thread that reads the library and writes the table keeps a core of its
// own (cheap figures keep it as busy as the counting threads); every core on a smaller machine.
int defaultJobCount();

// The head line of the --count table.
inline constexpr const char* kCountTableHead = 
    "number\tcubes\tsolutions\tdistinct\tseconds\trotation_classes\tsymmetries\trotations\tcheck\twhy\tdescription\n";

// Counts every figure of NAME.HTM, in the order the next-figure key meets them, on at most `jobs`
// threads (no more than the cores, and only as many as the figures keep busy), and writes the
// table (kCountTableHead) to `table`, row by row in library order; a progress bar goes to
// `progress` when `showProgressBar`. `stopSignal` (when given) is asked between rows: a signal
// stops the run behind a whole row. Returns the exit code: 0 when the table is complete, 2 when
// the library cannot be read, 1 when the table cannot be written (at the first failed write),
// 128 + the signal when stopped. A thread that cannot start is said in one line; the count goes
// on with the threads that did (or on the calling thread).
int runCountMode(const std::string& libraryName, int jobs, std::ostream& table, std::ostream& progress,
                 bool showProgressBar, const std::function<int()>& stopSignal = {});

// Writes every distinct solution of figure NUMBER of NAME.HTM as the library NAME-NUMBER.HTM of
// solved blocks beside the library, NAME in the library's own case (unsafe characters of the
// number replaced by "_" as in image names). Returns 0 when it is written, 1 when it cannot be
// written or the figure fails the checks or has no solution (then nothing is written), 2 when the
// library or the figure cannot be found.
int runSolutionsMode(const std::string& libraryName, const std::string& figureNumber, std::ostream& messages);

// Reads a --place value: K:L,R,C/L,R,C/L,R,C[/L,R,C], piece K (1 to 7) on three or four cells
// given as level, row and column (whole numbers of up to three digits) in the library's own
// numbering, which the figure grid keeps: level 1 the last "/" group of a row line, row 1 the
// first row line of the block, column 1 the first cell of the group. Empty for anything else.
std::optional<PlacedPiece> parsePlacement(const std::string& text);

// `kaldo --count NAME NUMBER [--place ...]`: the head line and the one row of the table for figure
// NUMBER of NAME.HTM, its counts being the completions of the pieces placed (every solution when
// none is). Returns 0 when the row is written, 2 when the library or the figure cannot be found,
// 1 after one line on `messages` for a placement that cannot stand (a piece placed twice, a cell
// given twice or outside the figure, a shape that is not the piece's, an overlap) or a table that
// cannot be written.
int runPlacedCountMode(const std::string& libraryName, const std::string& figureNumber,
                       const std::vector<PlacedPiece>& placements, std::ostream& table, std::ostream& messages);

// The name of the solutions' library of a figure: NAME-NUMBER beside the library NAME, with "/",
// "\" and control characters of NUMBER made "_"; its file is NAME-NUMBER.HTM (solutionsFileName).
// The files made from one figure start with it.
std::string solutionsLibraryName(const std::string& libraryName, const std::string& figureNumber);
std::string solutionsFileName(const std::string& libraryName, const std::string& figureNumber);

}  // namespace kaldo
