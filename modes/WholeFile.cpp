/*
 * Turns away unsuitable targets first, then lets AtomicFile write the bytes and rename them into
 * place.
 */
#include "modes/WholeFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileIdentity.h"

namespace kaldo {

bool writeWhole(const std::string& path, const std::string& bytes, std::string& reason,
                const std::filesystem::path& source) {
    if (!source.empty() && sameFile(path, source)) {
        reason = "it is the library being read";
        return false;
    }
    AtomicFile part(path);
    // No temporary file and no error together mean a device, a pipe or a folder.
    if (!part.temporary()) {
        reason = part.error().empty() ? std::string("not a regular file") : part.error();
        return false;
    }
    return part.writeWhole(bytes, reason);
}

}  // namespace kaldo
