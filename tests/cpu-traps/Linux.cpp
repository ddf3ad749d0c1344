/*
 * Gives a 32-bit Linux program its process entry, signal handling, memory and output through raw
 * int 0x80 calls. _start aligns the stack and passes the kernel's argument block to nw_start,
 * which exits with TrapMain's result. After a signal, nw_restore has the kernel reload the saved
 * registers, so what a handler changes through ContextOf takes effect when it returns.
 */
#include "tests/cpu-traps/Linux.h"

// A system call with up to six arguments, and the return from a signal handler; the entry
// point, which hands the kernel's argument block to TrapMain.
asm(R"(
    .text
    .globl nw_syscall
nw_syscall:
    push %ebp
    push %edi
    push %esi
    push %ebx
    mov 20(%esp), %eax
    mov 24(%esp), %ebx
    mov 28(%esp), %ecx
    mov 32(%esp), %edx
    mov 36(%esp), %esi
    mov 40(%esp), %edi
    mov 44(%esp), %ebp
    int $0x80
    pop %ebx
    pop %esi
    pop %edi
    pop %ebp
    ret

    .globl nw_restore
nw_restore:
    mov $173, %eax
    int $0x80

    .globl _start
_start:
    xor %ebp, %ebp
    mov %esp, %eax
    and $-16, %esp
    sub $12, %esp
    push %eax
    call nw_start
    hlt
)");

extern "C" {
// Returns the kernel's raw eax: failures are -4095 to -1, with no errno. Four pushes (16 bytes)
// and the return address (4) put the number at 20(%esp); another push would shift every offset.
std::int32_t nw_syscall(std::uint32_t number, std::uint32_t a = 0, std::uint32_t b = 0, std::uint32_t c = 0,
                        std::uint32_t d = 0, std::uint32_t e = 0, std::uint32_t f = 0);
// Reached only by a handler's return, with esp at the signal frame; it must push nothing before
// its system call, which finds the frame through esp.
void nw_restore();

[[noreturn]] void nw_start(std::uint32_t* arguments)
{
    linux32::Exit(TrapMain(static_cast<int>(arguments[0]), reinterpret_cast<char**>(arguments + 1)));
}

// What the compiler may call on its own.
void* memcpy(void* to, const void* from, std::uint32_t n)
{
    auto* t = static_cast<std::uint8_t*>(to);
    const auto* f = static_cast<const std::uint8_t*>(from);
    while (n--)
        *t++ = *f++;
    return to;
}
void* memset(void* to, int value, std::uint32_t n)
{
    auto* t = static_cast<std::uint8_t*>(to);
    while (n--)
        *t++ = static_cast<std::uint8_t>(value);
    return to;
}
int memcmp(const void* a, const void* b, std::uint32_t n)
{
    const auto *x = static_cast<const std::uint8_t*>(a), *y = static_cast<const std::uint8_t*>(b);
    // Bytes compare as unsigned, so 0x80 ranks above 0x7F; with n zero the result is 0.
    for (; n; --n, ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}
void __cxa_pure_virtual() { linux32::Exit(3); }
}

namespace linux32 {

namespace {

enum : std::uint32_t { kWriteCall = 4, kMprotect = 125, kRtSigaction = 174, kSigaltstack = 186, kMmap2 = 192, kExitGroup = 252 };

struct KernelSigaction {
    Handler handler;
    std::uint32_t flags;
    void (*restorer)();
    std::uint32_t mask[2];
};
constexpr std::uint32_t kSaSiginfo = 4, kSaOnstack = 0x08000000, kSaRestorer = 0x04000000;

std::uint32_t Word(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

} // namespace

SignalContext& ContextOf(void* ucontext)
{
    // uc_flags, uc_link, uc_stack (three words), then the registers
    return *reinterpret_cast<SignalContext*>(static_cast<std::uint8_t*>(ucontext) + 20);
}

std::uint32_t FaultAddress(const void* siginfo)
{
    return static_cast<const std::uint32_t*>(siginfo)[3]; // si_signo, si_errno, si_code, si_addr
}

bool HandleSignal(int signal, Handler handler)
{
    // (no SA_NODEFER: a fault inside the handler ends the program, as it should)
    const KernelSigaction action{handler, kSaSiginfo | kSaOnstack | kSaRestorer, nw_restore, {0, 0}};
    // The last argument is the size of the mask in bytes, two 32-bit words.
    return nw_syscall(kRtSigaction, static_cast<std::uint32_t>(signal), Word(&action), 0, 8) == 0;
}

bool UseSignalStack(void* stack, std::uint32_t size)
{
    const std::uint32_t stackT[3] = {Word(stack), 0, size};
    return nw_syscall(kSigaltstack, Word(stackT), 0) == 0;
}

void* Map(std::uint32_t size, int protection)
{
    constexpr std::uint32_t kPrivateAnonymous = 0x02 | 0x20;
    const std::int32_t at = nw_syscall(kMmap2, 0, size, static_cast<std::uint32_t>(protection), kPrivateAnonymous,
                                       0xFFFFFFFFu, 0);
    // Only -4095 to -1 are errors. A mapping above 2 GB is negative too: 0xF7000000 reads as
    // -150994944 and is a valid address, while -12 gives nullptr.
    return at < 0 && at > -4096 ? nullptr : reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(at)));
}

bool Protect(void* at, std::uint32_t size, int protection)
{
    return nw_syscall(kMprotect, Word(at), size, static_cast<std::uint32_t>(protection)) == 0;
}

void Write(const char* text)
{
    std::uint32_t n = 0;
    while (text[n])
        ++n;
    nw_syscall(kWriteCall, 1, Word(text), n);
}

void WriteNumber(std::uint32_t n)
{
    // Room for the ten digits of 4294967295 and the terminator. Digits fill from the end
    // backwards, and the do loop makes 0 print as "0".
    char digits[12];
    unsigned i = sizeof digits - 1;
    digits[i] = 0;
    do {
        digits[--i] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    Write(digits + i);
}

void Exit(int status)
{
    for (;;)
        nw_syscall(kExitGroup, static_cast<std::uint32_t>(status));
}

} // namespace linux32
