#pragma once
// A library of the system loaded when a feature first needs it (libzip for 3MF, zlib for
// pictures, cairo for documents, libwebp for animations), so that no other start pays for it and
// the program needs the C library alone to start. Desktop only: the web page builds none in.
#include <dlfcn.h>

#include <string>
#include <string_view>

namespace kaldo {

// The library `file`, or null with `missing` set to "NAME cannot be loaded (the loader's own
// words: a missing file, or one found that cannot be loaded)" followed by `whatNeedsIt`.
inline void* loadSharedLibrary(std::string_view name, const char* file, std::string_view whatNeedsIt,
                               std::string& missing) {
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        missing = std::string(name) + " cannot be loaded (" + (why ? why : file) + ")" + std::string(whatNeedsIt);
    }
    return library;
}

// `function` set to the library's function `symbol`; false where the library has none.
template <typename F>
bool findFunction(void* library, const char* symbol, F& function) {
    function = reinterpret_cast<F>(dlsym(library, symbol));
    return function != nullptr;
}

}  // namespace kaldo
