#include "platform/win32/CpuFeatures.h"

#include <cstdint>

namespace platform::win32 {

namespace {

#if defined(__i386__)
constexpr std::uint32_t kEflagsId = 1u << 21;
constexpr std::uint32_t kEdxCmov = 1u << 15;

// A CPU with cpuid lets a program toggle the ID flag; a 486 without it does not.
bool HasCpuid()
{
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    asm volatile("pushfl\n\t"
                 "popl %0\n\t"
                 "movl %0, %1\n\t"
                 "xorl %2, %1\n\t"
                 "pushl %1\n\t"
                 "popfl\n\t"
                 "pushfl\n\t"
                 "popl %1\n\t"
                 "pushl %0\n\t" // the flags as they were
                 "popfl"
                 : "=&r"(before), "=&r"(after)
                 : "i"(kEflagsId)
                 : "cc");
    return ((before ^ after) & kEflagsId) != 0;
}

void Cpuid(std::uint32_t leaf, std::uint32_t& a, std::uint32_t& d)
{
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    a = leaf;
    asm volatile("cpuid" : "+a"(a), "=b"(b), "=c"(c), "=d"(d));
}
#endif

} // namespace

bool CpuHasConditionalMoves()
{
#if defined(__i386__)
    if (!HasCpuid())
        return false;
    std::uint32_t highest = 0;
    std::uint32_t features = 0;
    Cpuid(0, highest, features);
    if (highest < 1)
        return false;
    std::uint32_t signature = 0;
    Cpuid(1, signature, features);
    return (features & kEdxCmov) != 0;
#else
    return true; // every x86_64 CPU has them
#endif
}

} // namespace platform::win32
