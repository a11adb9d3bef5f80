/*
 * Packs named byte strings into a zip archive held wholly in memory and gives back its bytes, or
 * nothing with a reason. The web build refuses at once. Elsewhere the first call looks up libzip's
 * functions, and the outcome serves all later calls. Members are added to an archive backed by a
 * memory buffer, closing it compresses and writes them, and the buffer is then read back. The
 * buffer must outlive the archive, so its references are counted by hand.
 */
#include "platform/ZipArchive.h"

#ifdef __EMSCRIPTEN__

namespace kaldo {

std::optional<std::string> zipArchive(const std::vector<ZipMember>&, std::string& reason) {
    reason = "the web page has no zip library (libzip) built in; 3MF files are made by the desktop program";
    return std::nullopt;
}

}  // namespace kaldo

#else

#include <zip.h>

#include <cstdio>

#include "platform/SharedLibrary.h"

namespace kaldo {

namespace {

// The functions of libzip that an archive in memory needs, found once.
struct LibZip {
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_error_strerror) errorText = nullptr;
    decltype(&zip_source_buffer_create) bufferCreate = nullptr;
    decltype(&zip_source_keep) keep = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_source_buffer) buffer = nullptr;
    decltype(&zip_file_add) fileAdd = nullptr;
    decltype(&zip_set_file_compression) setCompression = nullptr;
    decltype(&zip_close) close = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_strerror) archiveError = nullptr;
    decltype(&zip_source_open) sourceOpen = nullptr;
    decltype(&zip_source_seek) sourceSeek = nullptr;
    decltype(&zip_source_tell) sourceTell = nullptr;
    decltype(&zip_source_read) sourceRead = nullptr;
    decltype(&zip_source_close) sourceClose = nullptr;
    std::string missing;  // why it could not be loaded; empty when it was
};

const LibZip& libZip() {
    // Initialised once, even with several threads calling. A failed load is kept too: later calls
    // give the same reason without trying again.
    static const LibZip loaded = [] {
        LibZip z;
        void* library = loadSharedLibrary("libzip", "libzip.so.4", "; 3MF files need the Debian package libzip4", z.missing);
        if (!library) return z;
        // The chain stops at the first function not found and leaves the later pointers null, so
        // `missing` must be checked before a pointer is called.
        const bool all = findFunction(library, "zip_error_init", z.errorInit) && findFunction(library, "zip_error_fini", z.errorFini) &&
                         findFunction(library, "zip_error_strerror", z.errorText) &&
                         findFunction(library, "zip_source_buffer_create", z.bufferCreate) &&
                         findFunction(library, "zip_source_keep", z.keep) && findFunction(library, "zip_source_free", z.sourceFree) &&
                         findFunction(library, "zip_open_from_source", z.openFromSource) &&
                         findFunction(library, "zip_source_buffer", z.buffer) && findFunction(library, "zip_file_add", z.fileAdd) &&
                         findFunction(library, "zip_set_file_compression", z.setCompression) &&
                         findFunction(library, "zip_close", z.close) && findFunction(library, "zip_discard", z.discard) &&
                         findFunction(library, "zip_strerror", z.archiveError) && findFunction(library, "zip_source_open", z.sourceOpen) &&
                         findFunction(library, "zip_source_seek", z.sourceSeek) && findFunction(library, "zip_source_tell", z.sourceTell) &&
                         findFunction(library, "zip_source_read", z.sourceRead) && findFunction(library, "zip_source_close", z.sourceClose);
        if (!all) z.missing = "the installed libzip lacks functions KALDO needs";
        return z;
    }();
    return loaded;
}

}  // namespace

std::optional<std::string> zipArchive(const std::vector<ZipMember>& members, std::string& reason) {
    const LibZip& z = libZip();
    if (!z.missing.empty()) {
        reason = z.missing;
        return std::nullopt;
    }
    zip_error_t error;
    z.errorInit(&error);
    zip_source_t* archiveSource = z.bufferCreate(nullptr, 0, 0, &error);
    if (!archiveSource) {
        reason = z.errorText(&error);
        z.errorFini(&error);
        return std::nullopt;
    }
    z.keep(archiveSource);  // the archive's own close would free it; its bytes are read after
    zip_t* archive = z.openFromSource(archiveSource, ZIP_TRUNCATE, &error);
    if (!archive) {
        reason = z.errorText(&error);
        z.errorFini(&error);
        // Two references are held here, one from the creation and one from keep; a failed open
        // takes neither, so both are released.
        z.sourceFree(archiveSource);
        z.sourceFree(archiveSource);
        return std::nullopt;
    }
    z.errorFini(&error);
    // The reason is copied before the discard, which frees the archive and its error text. The
    // discard also drops the archive's reference to the buffer; the free after it drops the kept
    // one.
    auto fail = [&](const char* what) {
        reason = std::string(what) + ": " + z.archiveError(archive);
        z.discard(archive);
        z.sourceFree(archiveSource);
        return std::nullopt;
    };
    for (const ZipMember& m : members) {
        // The last 0 leaves the bytes with the caller: libzip does not copy them and reads them at
        // close, so `members` must stay unchanged until then.
        zip_source_t* part = z.buffer(archive, m.bytes.data(), m.bytes.size(), 0);
        if (!part) return fail("cannot add a part");
        const zip_int64_t index = z.fileAdd(archive, m.name.c_str(), part, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A part belongs to the archive only once it has been added; until then it must be
            // freed here.
            z.sourceFree(part);
            return fail("cannot add a part");
        }
        if (z.setCompression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0)
            return fail("cannot compress a part");
    }
    // Compressing and writing happen here. On success the archive is freed; on failure it stays
    // open, so `fail` can still read its error and discard it.
    if (z.close(archive) != 0) return fail("cannot close the archive");

    std::string bytes;
    bool read = z.sourceOpen(archiveSource) == 0;
    if (read) {
        // The end position is the size: for an archive of 500 bytes the tell gives 500, the seek
        // goes back to 0, and a read of fewer than 500 counts as a failure.
        read = z.sourceSeek(archiveSource, 0, SEEK_END) == 0;
        const zip_int64_t size = read ? z.sourceTell(archiveSource) : -1;
        read = size >= 0 && z.sourceSeek(archiveSource, 0, SEEK_SET) == 0;
        if (read) {
            bytes.resize(static_cast<std::size_t>(size));
            read = z.sourceRead(archiveSource, bytes.data(), static_cast<zip_uint64_t>(size)) == size;
        }
        z.sourceClose(archiveSource);
    }
    z.sourceFree(archiveSource);
    if (!read) {
        reason = "cannot read the archive back from memory";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace kaldo

#endif
