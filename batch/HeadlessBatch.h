#pragma once
#include <iosfwd>
#include <string>

namespace kaldo {
// `kaldo --batch NAME`: writes NAME.HTB in the current folder as the batch solve would, without a
// window, with a progress bar on `progress` when it is a terminal and a one-line summary at the
// end. NAME may carry its ".HTM". Returns the process exit code: 0 when the report is complete.
int runHeadlessBatch(const std::string& libraryName, std::ostream& progress);
// The same with the progress bar shown (redrawn at most ten times a second) or not.
int runHeadlessBatch(const std::string& libraryName, std::ostream& progress, bool showProgressBar);
}  // namespace kaldo
