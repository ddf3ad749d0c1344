#pragma once
// What the program holds on the heap right now, as counted by the replacement of the global
// operator new and delete that a program gets by linking HeapCounter.cpp. Every allocation
// made through new, in any of its forms, counts; malloc does not.
#include <cstddef>

namespace heap {

struct InUse {
    size_t bytes = 0;
    size_t blocks = 0;
    bool operator==(const InUse&) const = default;
};

InUse Now();

} // namespace heap
