#pragma once
// The conditional moves the emulator is tried on, each an encoding with the registers and
// flags to run it on: a table of the forms and random ones. Plain code, no library: the trap
// program that also runs them has none.
#include <cstdint>

namespace cputest {

// Where a case's memory operand may point, in the process that runs it.
struct Memory {
    std::uint32_t data;     // a readable buffer of dataSize bytes
    std::uint32_t dataSize;
    std::uint32_t noAccess; // a page (4 KiB) that nothing may read
    std::uint32_t stack;    // esp for a case whose operand faults: the system pushes its frame there
};

struct Case {
    enum Shape : std::uint8_t {
        move,   // a conditional move the CPU performs (or faults on reading its operand)
        locked, // one with a lock prefix: #UD on the CPU
        other,  // not one: another opcode, a repeat prefix, longer than 15 bytes
    } shape;
    std::uint8_t code[16];
    unsigned length;
    unsigned opcodeAt;      // where 0F 4x begins (the prefixes before it)
    std::uint32_t gpr[8];   // eax ecx edx ebx esp ebp esi edi
    std::uint32_t eflags;
};

// xorshift32: the same cases everywhere from the same seed.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint32_t state_;
};

// The table: every condition on every combination of the flags the conditions read, in both
// operand sizes; every ModRM, SIB and displacement form of both address sizes; the segment
// overrides; operands that cannot be read; the longest instructions; what is not one.
unsigned TableCaseCount();
void MakeTableCase(unsigned index, const Memory& memory, Random& random, Case& out);
// A random encoding (prefixes, condition, registers, form) on random registers and flags.
void MakeRandomCase(const Memory& memory, Random& random, Case& out);

// "0f 44 c1 | eax=... ": for a failure's message; text holds at least kDescribeSize bytes.
constexpr unsigned kDescribeSize = 256;
void Describe(const Case& c, char* text);

} // namespace cputest
