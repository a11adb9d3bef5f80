#pragma once
// The folder a desktop start works in: created on first start, with copies of the bundled
// libraries, so that a user's own saves, reports and images land in a folder of their own.
#include <filesystem>
#include <string>
#include <vector>

namespace kaldo {

// Where the bundled libraries may be, most likely first: share/kaldo/figures beside the
// program's own bin folder (an installed program), then each of `others` (for a program run from
// its build folder, the source tree's figures/; the folder the build installs them to).
std::vector<std::filesystem::path> bundledCandidates(const std::vector<std::filesystem::path>& others);
// The first of `candidates` that holds a library ("*.HTM"); empty when none does.
std::filesystem::path bundledFolder(const std::vector<std::filesystem::path>& candidates);
// $KALDO_HOME if set, else ~/KALDO.
std::filesystem::path userFolder();
// Creates `folder` when missing and copies every "*.HTM" of `bundled` that it lacks into it.
// Returns false (and says why in `error`) when the folder cannot be made.
bool prepareUserFolder(const std::filesystem::path& folder, const std::filesystem::path& bundled,
                       std::string& error);

}  // namespace kaldo
