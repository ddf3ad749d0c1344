#pragma once
// What the trap program needs of 32-bit Linux, by system call (int 0x80): no C library, whose
// i386 build holds P6 code that would trap before the program's handler is set.
#include <cstdint>

namespace linux32 {

// The registers a signal left, in its ucontext: the kernel's struct sigcontext.
struct SignalContext {
    std::uint32_t gs, fs, es, ds;
    std::uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
    std::uint32_t trapno, err, eip, cs, eflags, espAtSignal, ss;
};
SignalContext& ContextOf(void* ucontext);
// The faulting address of a SIGSEGV, from its siginfo.
std::uint32_t FaultAddress(const void* siginfo);

constexpr int kSigIll = 4;
constexpr int kSigSegv = 11;
using Handler = void (*)(int signal, void* siginfo, void* ucontext);
// On a stack of its own: a case's esp may point anywhere.
bool HandleSignal(int signal, Handler handler);
bool UseSignalStack(void* stack, std::uint32_t size);

constexpr int kRead = 1, kWrite = 2, kExecute = 4;
void* Map(std::uint32_t size, int protection); // nullptr where it fails
bool Protect(void* at, std::uint32_t size, int protection);

void Write(const char* text);
void WriteNumber(std::uint32_t n);
[[noreturn]] void Exit(int status);

} // namespace linux32

// The program's own entry: argv as the kernel gives it; returns the exit status.
int TrapMain(int argc, char** argv);
