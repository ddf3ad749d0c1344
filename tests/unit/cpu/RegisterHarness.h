#pragma once
// Runs one instruction on the CPU itself, 32-bit x86 only: code written into an executable
// buffer loads every general register and EFLAGS from a state, executes the instruction and
// stores them back. Plain code, no library: the trap program uses it too.
#include <cstdint>

namespace cputest {

struct CpuState {
    std::uint32_t gpr[8]; // eax ecx edx ebx esp ebp esi edi
    std::uint32_t eflags;
};

class RegisterHarness {
public:
    // At least this many bytes, writable and executable, which the harness owns.
    static constexpr unsigned kBufferSize = 512;
    explicit RegisterHarness(std::uint8_t* buffer) : buffer_(buffer) {}

    // The instruction to run (at most 16 bytes); where it lies, as the CPU sees it.
    std::uint8_t* Load(const std::uint8_t* code, unsigned length);
    // Where the CPU goes on after it: a fault's handler resumes there.
    std::uint8_t* End() const { return end_; }
    // Runs it from in; out: the registers and flags after it (as they were, where a handler
    // resumed at End()).
    void Run(const CpuState& in, CpuState& out);

private:
    std::uint8_t* buffer_;
    std::uint8_t* end_ = nullptr;
};

} // namespace cputest
