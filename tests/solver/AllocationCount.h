#pragma once
// Counts the calls of operator new made from its construction until stop() (the solver tests
// replace the global operator new to count them; see allocation_count.cpp).
namespace kaldo::test {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    // Stops counting; returns the count.
    long stop();
};

}  // namespace kaldo::test
