#pragma once
#include <iosfwd>
#include <string>

namespace kaldo {
// `kaldo --batch NAME`: writes NAME.HTB beside NAME.HTM as the batch solve would, without a
// window, with a progress bar on `progress` when it is a terminal and a one-line summary at the
// end. NAME may carry its ".HTM". The report is written to a temporary file and takes its name
// only when it is complete; SIGINT or SIGTERM stop the batch after the figure being solved and
// leave an earlier report as it was. Returns the process exit code: 0 when the report is
// complete, 1 when it cannot be read or written, 130 / 143 when stopped by SIGINT / SIGTERM.
int runHeadlessBatch(const std::string& libraryName, std::ostream& progress);
// The same with the progress bar shown (redrawn at most ten times a second) or not.
int runHeadlessBatch(const std::string& libraryName, std::ostream& progress, bool showProgressBar);
}  // namespace kaldo
