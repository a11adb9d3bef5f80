/*
 * Compresses a buffer through zlib functions looked up at run time; an Emscripten build has only a
 * version that reports failure. libZ() does the lookup once and keeps the outcome, good or bad.
 * zlibCompress checks that outcome first, so the function pointers are called only when `missing`
 * is empty.
 */
#include "platform/Deflate.h"

#ifdef __EMSCRIPTEN__

namespace kaldo {

std::optional<std::string> zlibCompress(std::string_view, std::string& reason) {
    reason = "the web page has no zlib built in";
    return std::nullopt;
}

}  // namespace kaldo

#else

#include <zlib.h>

#include "platform/SharedLibrary.h"

namespace kaldo {

namespace {

// The two functions of zlib that compressing a buffer in one call needs, found once.
struct LibZ {
    decltype(&compressBound) bound = nullptr;
    decltype(&compress2) compress = nullptr;
    std::string missing;  // why it could not be loaded; empty when it was
};

const LibZ& libZ() {
    // The static keeps a failed load as well: later calls give the same reason without trying the
    // library again.
    static const LibZ loaded = [] {
        LibZ z;
        void* library = loadSharedLibrary("zlib", "libz.so.1", "", z.missing);
        if (!library) return z;
        if (!findFunction(library, "compressBound", z.bound) || !findFunction(library, "compress2", z.compress))
            z.missing = "the installed zlib lacks compress2";
        return z;
    }();
    return loaded;
}

}  // namespace

std::optional<std::string> zlibCompress(std::string_view raw, std::string& reason) {
    const LibZ& z = libZ();
    if (!z.missing.empty()) {
        reason = z.missing;
        return std::nullopt;
    }
    // compressBound gives the largest size the result can have, so even input that does not shrink
    // fits. `length` goes in as that capacity and comes back as the bytes written.
    std::string out(z.bound(static_cast<uLong>(raw.size())), '\0');
    uLongf length = static_cast<uLongf>(out.size());
    const int result = z.compress(reinterpret_cast<Bytef*>(out.data()), &length,
                                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                                  Z_DEFAULT_COMPRESSION);
    if (result != Z_OK) {
        reason = result == Z_MEM_ERROR ? "not enough memory to compress the picture" : "zlib could not compress the picture";
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

}  // namespace kaldo

#endif
