#include "FailingArrayNew.h"

#include <atomic>
#include <new>

namespace {
std::atomic<std::size_t> failSize{0};
}

void gamelink_test::FailNextArrayNewOf(std::size_t bytes)
{
    failSize = bytes;
}

// Array forms on top of the scalar ones, so that every pair still matches for the checkers.
void* operator new[](std::size_t size)
{
    std::size_t expected = size;
    if (size != 0 && failSize.compare_exchange_strong(expected, 0))
        throw std::bad_alloc();
    return ::operator new(size);
}

void operator delete[](void* p) noexcept
{
    ::operator delete(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    ::operator delete(p);
}
