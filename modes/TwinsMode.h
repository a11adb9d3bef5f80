#pragma once
// `kaldo --twins NAME [NAME2 ...]`: the figures of one or more libraries that are the same shape,
// moved, turned or mirrored, found by their canonical forms (model/FigureShape.h) in one pass.
#include <iosfwd>
#include <string>
#include <vector>

namespace kaldo {

// Reads every figure of the libraries NAME.HTM (a name given twice is read once) and writes the
// table "library number library number transform" to `table`: for every group of twins, a row
// for each figure after the group's first, beside that first one. A one-line summary goes to
// `messages`, a progress bar too when `showProgressBar`. Returns 0, 2 when a library cannot be
// read (before anything is written), 1 when the table cannot be written.
int runTwinsMode(const std::vector<std::string>& libraryNames, std::ostream& table, std::ostream& messages,
                 bool showProgressBar);

}  // namespace kaldo
