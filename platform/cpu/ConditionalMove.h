#pragma once
// The conditional moves (0F 40..4F /r, cmovcc), performed on the CPU's behalf where it lacks
// them (a Pentium, a 486): decoded from the faulting instruction's bytes and carried out on the
// registers the fault left. Portable and self-contained: it runs inside an exception handler,
// perhaps on a 486, so it throws nothing, allocates nothing and calls nothing but the reader.
#include <cstdint>

namespace platform::cpu {

struct Registers {              // as the CPU left them at the fault
    std::uint32_t gpr[8];       // eax ecx edx ebx esp ebp esi edi: the encoding's order
    std::uint32_t eflags;
    std::uint32_t eip;
};

enum class Segment : std::uint8_t { es, cs, ss, ds, fs, gs }; // the encoding's order

// The memory operand, read as the CPU would: size bytes (2 or 4) at offset in segment, into
// value (little-endian, zero-extended). False where the CPU could not have read them.
class DataReader {
public:
    virtual bool Read(Segment segment, std::uint32_t offset, unsigned size, std::uint32_t& value) = 0;

protected:
    ~DataReader() = default;
};

struct Outcome {
    // performed: the move done (or not, by its condition), eip past the instruction.
    // notConditionalMove: not one this performs (another opcode, a lock prefix, too long,
    // cut off); the registers are untouched and the fault is the CPU's to report.
    // unreadable: the memory operand could not be read (the CPU reads it whatever the
    // condition); the registers are untouched.
    enum Kind : std::uint8_t { performed, notConditionalMove, unreadable } kind;
    std::uint32_t address;      // unreadable: the offset that could not be read
};

// code: the instruction's bytes at regs.eip (at most 15 are looked at; fewer where readable
// memory ends). Prefixes taken: operand size (66), address size (67, the 16-bit forms),
// the segment overrides (26 2E 36 3E 64 65).
Outcome PerformConditionalMove(Registers& regs, const std::uint8_t* code, unsigned available, DataReader& data);

} // namespace platform::cpu
