// The emulator on its own, wherever the tests run: which segment and offset it reads, and
// what it leaves alone. What it computes is compared with the CPU's in CpuComparisonTest.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cpu/ConditionalMove.h"
#include "tests/unit/cpu/ConditionalMoveCases.h"

using platform::cpu::DataReader;
using platform::cpu::Outcome;
using platform::cpu::PerformConditionalMove;
using platform::cpu::Registers;
using platform::cpu::Segment;

namespace {

// A made-up address space: the data readable, the rest not; it remembers the last read.
constexpr cputest::Memory kMemory{0x00400000, 0x10000, 0x00410000, 0x00300000};

// Records a read even when it refuses it, so a test can check the address of an access that
// failed. The loops below make a fresh one per instruction, so reads starts from 0 there.
class FakeMemory final : public DataReader {
public:
    bool Read(Segment segment, std::uint32_t offset, unsigned size, std::uint32_t& value) override
    {
        lastSegment = segment;
        lastOffset = offset;
        lastSize = size;
        ++reads;
        // Subtracting keeps the bound right near the top of the address space, where offset + size
        // would wrap: 0xFFFFFFFE + 4 gives 2. It needs size to be at most dataSize; value stays
        // untouched on refusal.
        if (offset < kMemory.data || offset - kMemory.data > kMemory.dataSize - size)
            return false;
        // Makes the data depend on where it was read: offset 0x00400004 gives 0x44440404. The
        // multiplier is odd, so no two offsets share a value.
        value = offset * 0x01010101u;
        return true;
    }
    Segment lastSegment = Segment::cs;
    std::uint32_t lastOffset = 0;
    unsigned lastSize = 0;
    unsigned reads = 0;
};

// Copies the general registers as one block, so both gpr arrays must keep the same order and
// element size.
Registers RegistersOf(const cputest::Case& c, std::uint32_t eip)
{
    Registers r{};
    std::memcpy(r.gpr, c.gpr, sizeof r.gpr);
    r.eflags = c.eflags;
    r.eip = eip;
    return r;
}

std::string Described(const cputest::Case& c)
{
    char text[cputest::kDescribeSize];
    cputest::Describe(c, text);
    return text;
}

struct SegmentCase {
    const char* name;
    std::vector<std::uint8_t> code;
    Segment segment;
    std::uint32_t offset; // with eax=0x1000 ecx=0x100 ebx=0x20000 esp=0x30000 ebp=0x40000 esi=2 edi=3
};

TEST(ConditionalMoveEmulator, ReadsTheSegmentAndOffsetTheCpuWould)
{
    // Offsets follow from the registers set in the loop: [ebp+d8] with 0xF0 is 0x40000 - 0x10 =
    // 0x3FFF0, and [ecx*8+d32] is 0x800 + 0x10 = 0x810. The 16-bit forms use the low halves, so bx
    // and bp are 0: [bp+di+d8] with 0xFF is 0 + 3 - 1 = 2, and [si+d16] is 2 + 0xFFFF = 0x10001,
    // cut to 1. Each offset must lie outside FakeMemory's readable data, as the loop expects a
    // failed read.
    const SegmentCase cases[] = {
        {"[eax]", {0x0F, 0x44, 0x00}, Segment::ds, 0x1000},
        {"[ebp+d8] is on the stack", {0x0F, 0x44, 0x45, 0xF0}, Segment::ss, 0x3FFF0},
        {"[esp] is on the stack", {0x0F, 0x44, 0x04, 0x24}, Segment::ss, 0x30000},
        {"[ebp+ecx*2] is on the stack", {0x0F, 0x44, 0x44, 0x4D, 0x00}, Segment::ss, 0x40200},
        {"[eax+ebp] (ebp the index) is not", {0x0F, 0x44, 0x04, 0x28}, Segment::ds, 0x41000},
        {"[ecx*8+d32] (no base) is not", {0x0F, 0x44, 0x04, 0xCD, 0x10, 0x00, 0x00, 0x00}, Segment::ds, 0x810},
        {"[d32]", {0x0F, 0x44, 0x05, 0x78, 0x56, 0x34, 0x12}, Segment::ds, 0x12345678},
        {"[ebx+d32]", {0x0F, 0x44, 0x83, 0x00, 0x00, 0x00, 0x80}, Segment::ds, 0x80020000},
        {"es:[ebp+d8]", {0x26, 0x0F, 0x44, 0x45, 0x01}, Segment::es, 0x40001},
        {"cs:[eax]", {0x2E, 0x0F, 0x44, 0x00}, Segment::cs, 0x1000},
        {"ss:[eax]", {0x36, 0x0F, 0x44, 0x00}, Segment::ss, 0x1000},
        {"ds:[esp]", {0x3E, 0x0F, 0x44, 0x04, 0x24}, Segment::ds, 0x30000},
        {"fs:[d32]", {0x64, 0x0F, 0x44, 0x05, 0x18, 0x00, 0x00, 0x00}, Segment::fs, 0x18},
        {"gs:[ebp]", {0x65, 0x0F, 0x44, 0x45, 0x00}, Segment::gs, 0x40000},
        {"the last override counts", {0x64, 0x65, 0x26, 0x0F, 0x44, 0x00}, Segment::es, 0x1000},
        {"16-bit [bx+si]", {0x67, 0x0F, 0x44, 0x00}, Segment::ds, 0x0002},
        {"16-bit [bp+di+d8] is on the stack", {0x67, 0x0F, 0x44, 0x43, 0xFF}, Segment::ss, 0x0002},
        {"16-bit [bp+d16] is on the stack", {0x67, 0x0F, 0x44, 0x86, 0x34, 0x12}, Segment::ss, 0x1234},
        {"16-bit [d16] is not", {0x67, 0x0F, 0x44, 0x06, 0xFE, 0xFF}, Segment::ds, 0xFFFE},
        {"16-bit [si+d16] wraps in 64 KiB", {0x67, 0x0F, 0x44, 0x84, 0xFF, 0xFF}, Segment::ds, 0x0001},
        {"16-bit [si+d8] sign-extends", {0x67, 0x0F, 0x44, 0x44, 0x80}, Segment::ds, 0xFF82},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 0x202 leaves ZF (0x40) clear, so the condition of 0F 44, move if equal, is false. The
        // operand must be read all the same, as the CPU does, and the failed read reported.
        Registers regs{{0x1000, 0x100, 0, 0x20000, 0x30000, 0x40000, 2, 3}, 0x202, 0};
        FakeMemory memory;
        const Outcome outcome = PerformConditionalMove(regs, c.code.data(), static_cast<unsigned>(c.code.size()), memory);
        // Ends the test if nothing was read, since the fields checked next would hold only their
        // defaults.
        ASSERT_EQ(memory.reads, 1u);
        EXPECT_EQ(memory.lastSegment, c.segment);
        EXPECT_EQ(memory.lastOffset, c.offset);
        EXPECT_EQ(memory.lastSize, 4u);
        EXPECT_EQ(outcome.kind, Outcome::unreadable);
        EXPECT_EQ(outcome.address, c.offset);
    }
}

// What is not a conditional move the CPU performs is left to the CPU's own fault: the
// registers as they were, nothing read.
TEST(ConditionalMoveEmulator, RefusesWhatIsNotAConditionalMove)
{
    cputest::Random random(36);
    unsigned refused = 0;
    for (unsigned i = 0; i < cputest::TableCaseCount(); ++i) {
        cputest::Case c;
        cputest::MakeTableCase(i, kMemory, random, c);
        if (c.shape == cputest::Case::move)
            continue;
        const Registers before = RegistersOf(c, 0x1000);
        Registers regs = before;
        FakeMemory memory;
        const Outcome outcome = PerformConditionalMove(regs, c.code, c.length, memory);
        EXPECT_EQ(outcome.kind, Outcome::notConditionalMove) << Described(c);
        // Compares eip too: a refused instruction must not be stepped over.
        EXPECT_EQ(std::memcmp(&regs, &before, sizeof regs), 0) << Described(c);
        EXPECT_EQ(memory.reads, 0u) << Described(c);
        ++refused;
    }
    // Keeps the test from passing when the loop skipped every case.
    EXPECT_GE(refused, 10u);
}

// An instruction whose end lies past the readable code cannot be decoded: refused, nothing
// changed; one that does not end by its fifteenth byte neither.
TEST(ConditionalMoveEmulator, RefusesAnInstructionCutShort)
{
    cputest::Random random(486);
    for (unsigned i = 0; i < cputest::TableCaseCount() + 2000; ++i) {
        cputest::Case c;
        if (i < cputest::TableCaseCount())
            cputest::MakeTableCase(i, kMemory, random, c);
        else
            cputest::MakeRandomCase(kMemory, random, c);
        if (c.shape != cputest::Case::move)
            continue;
        // Tries every proper prefix, the empty one included: a 3-byte instruction is offered with
        // 0, 1 and 2 bytes.
        for (unsigned available = 0; available < c.length; ++available) {
            const Registers before = RegistersOf(c, 0x1000);
            Registers regs = before;
            FakeMemory memory;
            const Outcome outcome = PerformConditionalMove(regs, c.code, available, memory);
            ASSERT_EQ(outcome.kind, Outcome::notConditionalMove) << available << " of " << Described(c);
            ASSERT_EQ(std::memcmp(&regs, &before, sizeof regs), 0) << Described(c);
        }
    }
    // Thirteen 66 prefixes and a 3-byte cmove make 16 bytes; starting one byte later drops a
    // prefix and leaves 15, the longest instruction the CPU accepts.
    const std::uint8_t sixteen[16] = {0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                      0x66, 0x66, 0x66, 0x66, 0x66, 0x0F, 0x44, 0xC1};
    // 0x242 has ZF set, so cx (2) is moved to ax, and eip goes from 0x1000 by 15 to 0x100F.
    Registers regs{{1, 2, 3, 4, 5, 6, 7, 8}, 0x242, 0x1000};
    FakeMemory memory;
    EXPECT_EQ(PerformConditionalMove(regs, sixteen + 1, 15, memory).kind, Outcome::performed);
    EXPECT_EQ(regs.gpr[0], 2u);
    EXPECT_EQ(regs.eip, 0x100Fu);
    EXPECT_EQ(PerformConditionalMove(regs, sixteen, 16, memory).kind, Outcome::notConditionalMove);
}

} // namespace
