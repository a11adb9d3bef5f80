#pragma once
// The command-line modes of the all-solutions count: `kaldo --count NAME [--jobs N]` and
// `kaldo --solutions NAME NUMBER`. Both work without a window; what they write goes beside the
// library.
#include <iosfwd>
#include <string>

namespace kaldo {

// Reads a --jobs value: a whole number from 1 to 4096. False for anything else.
bool parseJobCount(const std::string& text, int& jobs);
// Every core the program may run on.
int defaultJobCount();

// Counts every figure of NAME.HTM, in the order the next-figure key meets them, on `jobs`
// threads, and writes the table (a head line naming the columns, then one row a figure) to `table`; a progress
// bar goes to `progress` when `showProgressBar`. Returns the exit code: 0 when the table is
// complete, 2 when the library cannot be read, 1 when the table cannot be written.
int runCountMode(const std::string& libraryName, int jobs, std::ostream& table, std::ostream& progress,
                 bool showProgressBar);

// Writes every distinct solution of figure NUMBER of NAME.HTM as the library NAME-NUMBER.HTM of
// solved blocks beside the library, NAME in the library's own case (unsafe characters of the
// number replaced by "_" as in image names). Returns 0 when it is written, 1 when it cannot be
// written or the figure fails the checks or has no solution (then nothing is written), 2 when the
// library or the figure cannot be found.
int runSolutionsMode(const std::string& libraryName, const std::string& figureNumber, std::ostream& messages);

// The file name of the solutions of a figure: NAME-NUMBER.HTM beside the library NAME, with "/",
// "\" and control characters of NUMBER made "_".
std::string solutionsFileName(const std::string& libraryName, const std::string& figureNumber);

}  // namespace kaldo
