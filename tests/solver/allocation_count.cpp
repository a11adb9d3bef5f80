// The global operator new of the solver tests: counts its calls while an AllocationCount runs.
#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCount.h"

namespace {
// Routes the global new and delete through malloc and free, with one process-wide flag and
// counter, so allocations on any thread count and overlapping AllocationCount objects would
// disturb each other.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Forwards to the operator above, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kaldo::test {

AllocationCount::AllocationCount() {
    // Zeroed before the flag is set, so no call counted in this run is wiped.
    allocations = 0;
    counting = true;
}
AllocationCount::~AllocationCount() { counting = false; }
long AllocationCount::stop() {
    counting = false;
    return allocations.load();
}

}  // namespace kaldo::test
