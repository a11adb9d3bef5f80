/*
 * Follows symbolic links one at a time until a name that is not a link. That name need not exist,
 * so a link to a file still to be created also gives its target.
 */
#include "platform/LinkTarget.h"


namespace kaldo {

std::filesystem::path linkTarget(const std::filesystem::path& path, std::error_code& error,
                                 std::filesystem::file_status* found) {
    namespace fs = std::filesystem;
    error.clear();
    fs::path at = path;
    // Forty links are followed and the last pass checks where they led; a longer chain, or a loop,
    // ends in the error below.
    for (int links = 0; links <= 40; ++links) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (!fs::is_symlink(status)) {
            if (found != nullptr) *found = status;  // no link: what it names is what is there
            return at;
        }
        const fs::path leads = fs::read_symlink(at, ec);
        if (ec) {
            error = ec;
            return at;
        }
        // A relative target counts from the link's own folder: a/b leading to c gives a/c.
        at = leads.is_absolute() ? leads : at.parent_path() / leads;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return at;
}

}  // namespace kaldo
