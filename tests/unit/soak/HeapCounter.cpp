// Replaces every form of the global operator new and delete with one that keeps a tally of
// the bytes and blocks in use. Each block carries its size in a header in front of it, so
// the unsized deletes know what they free.
#include "HeapCounter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The program's tally. The replacement has nowhere else to keep it.
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> liveBlocks{0};

struct Header {
    size_t size;
    void* raw;
};
constexpr size_t kMinAlign = alignof(std::max_align_t) > sizeof(Header) ? alignof(std::max_align_t) : sizeof(Header);

void* Allocate(size_t size, size_t align) noexcept
{
    if (align < kMinAlign)
        align = kMinAlign;
    // Room for the header in front of a block aligned as asked.
    void* raw = std::malloc(size + sizeof(Header) + align);
    if (!raw)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(Header);
    auto* user = reinterpret_cast<unsigned char*>((first + align - 1) & ~(uintptr_t(align) - 1));
    auto* header = reinterpret_cast<Header*>(user) - 1;
    header->size = size;
    header->raw = raw;
    liveBytes.fetch_add(size, std::memory_order_relaxed);
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    return user;
}

void* AllocateOrThrow(size_t size, size_t align)
{
    for (;;) {
        if (void* p = Allocate(size, align))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void Free(void* p) noexcept
{
    if (!p)
        return;
    const Header* header = static_cast<Header*>(p) - 1;
    liveBytes.fetch_sub(header->size, std::memory_order_relaxed);
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    std::free(header->raw);
}

size_t Align(std::align_val_t a)
{
    return static_cast<size_t>(a);
}

} // namespace

namespace heap {

InUse Now()
{
    return {liveBytes.load(std::memory_order_relaxed), liveBlocks.load(std::memory_order_relaxed)};
}

} // namespace heap

void* operator new(size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(size_t size, std::align_val_t a) { return AllocateOrThrow(size, Align(a)); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateOrThrow(size, Align(a)); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(size, Align(a)); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(size, Align(a)); }

void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
