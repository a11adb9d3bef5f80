/*
 * Finds the libraries that come with the program and fills the user's working folder from them.
 * The candidate list is built first, the first folder in it that holds a library becomes the
 * source, and preparing the user's folder copies from that source. No state is kept between the
 * calls; what is on disk decides what is still to be done.
 */
#include "shell/UserFolder.h"

#include <cstdlib>
#include <system_error>

#include "base/AsciiCase.h"
#include "base/ShownName.h"
#include "library/LibraryName.h"

namespace kaldo {

namespace {

bool isLibraryName(const std::filesystem::path& name) {
    return upperCase(name.extension().string()) == kLibraryExtension;
}

}  // namespace

std::vector<std::filesystem::path> bundledCandidates(const std::vector<std::filesystem::path>& others) {
    std::vector<std::filesystem::path> candidates;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // For example, /usr/bin/kaldo gives /usr/share/kaldo/figures. Where the link cannot be read,
    // only `others` remain.
    if (!ec) candidates.push_back(self.parent_path().parent_path() / "share" / "kaldo" / "figures");
    candidates.insert(candidates.end(), others.begin(), others.end());
    return candidates;
}

std::filesystem::path bundledFolder(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& folder : candidates) {
        std::error_code ec;
        // With `ec`, a missing or unreadable folder yields an empty range instead of throwing, so
        // the search moves on to the next candidate.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (isLibraryName(entry.path().filename())) return folder;
    }
    return {};
}

std::filesystem::path userFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* own = std::getenv("KALDO_HOME"); own && *own) return own;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "KALDO";
}

bool prepareUserFolder(const std::filesystem::path& folder, const std::filesystem::path& bundled,
                       std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        // A name that is taken by something else is no error to the system's call: say what it is.
        std::error_code statEc;
        // The link itself is examined, not its target, so a dangling link also counts as a taken
        // name.
        const bool taken = std::filesystem::exists(std::filesystem::symlink_status(folder, statEc));
        error = "cannot make the folder " + shownName(folder.string()) +
                (taken ? ": a file that is not a folder has that name" : ec ? ": " + ec.message() : "");
        return false;
    }
    // An empty `bundled` gives no entries, and the folder alone is enough for success.
    for (const auto& entry : std::filesystem::directory_iterator(bundled, ec)) {
        const auto name = entry.path().filename();
        // A file already there is never overwritten, which keeps what the user has appended to it;
        // a deleted one comes back at the next call.
        if (!isLibraryName(name) || std::filesystem::exists(folder / name)) continue;
        std::error_code copyEc;
        std::filesystem::copy_file(entry.path(), folder / name, copyEc);
        if (!copyEc) {
            // The bundled copies may be read-only; the user's own ones are theirs to append to.
            std::filesystem::permissions(folder / name,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, copyEc);
        }
    }
    return true;
}

}  // namespace kaldo
