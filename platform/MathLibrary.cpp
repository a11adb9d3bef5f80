/*
 * Sends calls for a few maths functions either to libm, loaded at run time on the GNU C library,
 * or straight to <cmath> elsewhere. On the first route, the first call makes functions() open the
 * library and look up each symbol into one table, which later calls share. A missing library or
 * symbol ends the program, so the wrappers call through the table without checking for null.
 */
#include "platform/MathLibrary.h"

#include <cstdio>
#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#else
#include <cmath>
#endif

namespace kaldo::math {

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)

namespace {

struct Functions {
    double (*sin)(double) = nullptr;
    double (*cos)(double) = nullptr;
    double (*pow)(double, double) = nullptr;
    double (*fmod)(double, double) = nullptr;
    double (*round)(double) = nullptr;
    double (*log10)(double) = nullptr;
    // The float version matters: the next float above 1 is about 1.00000012, while the double
    // version's far smaller step would round back to 1.
    float (*nextafterf)(float, float) = nullptr;
};

// F is deduced from the field that receives the address, and nothing checks it against the symbol,
// so name and field type must agree.
template <typename F>
void find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (function == nullptr) {
        std::fprintf(stderr, "kaldo: the maths library has no %s (%s)\n", name, dlerror());
        std::abort();
    }
}

// The maths library is part of the C library's package: it is always there.
const Functions& functions() {
    static const Functions loaded = [] {
        Functions f;
        // The handle is never closed, because the pointers in the table stay valid only while the
        // library is loaded.
        void* library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "kaldo: cannot load the maths library (%s)\n", dlerror());
            std::abort();
        }
        find(library, "sin", f.sin);
        find(library, "cos", f.cos);
        find(library, "pow", f.pow);
        find(library, "fmod", f.fmod);
        find(library, "round", f.round);
        find(library, "log10", f.log10);
        find(library, "nextafterf", f.nextafterf);
        return f;
    }();
    return loaded;
}

}  // namespace

double sin(double x) { return functions().sin(x); }
double cos(double x) { return functions().cos(x); }
double pow(double x, double y) { return functions().pow(x, y); }
double fmod(double x, double y) { return functions().fmod(x, y); }
double round(double x) { return functions().round(x); }
double log10(double x) { return functions().log10(x); }
float nextafter(float x, float towards) { return functions().nextafterf(x, towards); }

#else

double sin(double x) { return std::sin(x); }
double cos(double x) { return std::cos(x); }
double pow(double x, double y) { return std::pow(x, y); }
double fmod(double x, double y) { return std::fmod(x, y); }
double round(double x) { return std::round(x); }
double log10(double x) { return std::log10(x); }
float nextafter(float x, float towards) { return std::nextafter(x, towards); }

#endif

}  // namespace kaldo::math
