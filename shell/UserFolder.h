#pragma once
// The folder a desktop start works in: created on first start, with copies of the bundled
// libraries, so that a user's own saves, reports and images land in a folder of their own.
#include <filesystem>
#include <string>

namespace kaldo {

// Where the installed libraries are: share/kaldo/figures beside the program's own bin folder,
// else `fallback` (the folder the build was configured to install them to).
std::filesystem::path bundledFolder(const std::filesystem::path& fallback);
// $KALDO_HOME if set, else ~/KALDO.
std::filesystem::path userFolder();
// Creates `folder` when missing and copies every "*.HTM" of `bundled` that it lacks into it.
// Returns false (and says why in `error`) when the folder cannot be made.
bool prepareUserFolder(const std::filesystem::path& folder, const std::filesystem::path& bundled,
                       std::string& error);

}  // namespace kaldo
