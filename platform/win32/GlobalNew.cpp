// The global operator new and delete of the program, over the C runtime's malloc and free, as
// the standard allows a program to replace them: the C++ runtime's own operator new (new_op.o)
// is built for the Pentium Pro, and every allocation runs it. Each form behaves as the
// standard says: a failed allocation calls the new handler until it succeeds or there is no
// handler, then throws std::bad_alloc; the nothrow forms return null where that would throw.
// The program asks for no over-aligned blocks; those forms stay the runtime's, which pair
// with each other.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size)
{
    if (size == 0)
        size = 1; // a distinct block for each request of nothing
    for (;;) {
        if (void* block = std::malloc(size))
            return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return ::operator new(size, std::nothrow);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    ::operator delete(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    ::operator delete(block);
}
