#pragma once
#include <iosfwd>
#include <string>

namespace kaldo {
// `kaldo --batch NAME`: writes NAME.HTB in the current folder as the batch solve would, without a
// window, with a progress bar on `progress`. Returns the process exit code.
int runHeadlessBatch(const std::string& libraryName, std::ostream& progress);
}  // namespace kaldo
