// The emulator against the CPU itself (32-bit Windows): each case run by the CPU in the
// register harness and by the emulator on the same registers and memory, everything after
// compared: the registers, EFLAGS, where the instruction ends, and a fault where the CPU
// takes one (an operand it cannot read, a lock prefix).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <sstream>
#include <string>

#include "platform/cpu/ConditionalMove.h"
#include "tests/unit/cpu/ConditionalMoveCases.h"
#include "tests/unit/cpu/RegisterHarness.h"

using platform::cpu::DataReader;
using platform::cpu::Outcome;
using platform::cpu::PerformConditionalMove;
using platform::cpu::Registers;
using platform::cpu::Segment;

namespace {

// The fault the instruction under test took, if any: a vectored handler (which sees it
// first) notes it and resumes after the instruction, the registers as the fault left them.
struct Fault {
    std::uint32_t instruction = 0, end = 0; // 0: none is expected
    DWORD code = 0;
    std::uint32_t address = 0;
};
Fault g_fault; // the handler has no other way to it

LONG CALLBACK NoteFault(EXCEPTION_POINTERS* e)
{
    if (g_fault.instruction == 0 || e->ContextRecord->Eip != g_fault.instruction)
        return EXCEPTION_CONTINUE_SEARCH;
    g_fault.code = e->ExceptionRecord->ExceptionCode;
    if (g_fault.code == EXCEPTION_ACCESS_VIOLATION)
        g_fault.address = static_cast<std::uint32_t>(e->ExceptionRecord->ExceptionInformation[1]);
    e->ContextRecord->Eip = g_fault.end;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// The process's memory as the CPU reads it: the flat segments at 0, fs at the thread's
// block; only committed pages that may be read.
class ProcessMemory final : public DataReader {
public:
    bool Read(Segment segment, std::uint32_t offset, unsigned size, std::uint32_t& value) override
    {
        if (segment == Segment::gs)
            return false; // not the program's: the system's own, if any
        const std::uint32_t base = segment == Segment::fs ? ThreadBlock() : 0;
        const std::uint32_t address = base + offset;
        if (!Readable(address) || !Readable(address + size - 1))
            return false;
        value = 0;
        std::memcpy(&value, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), size);
        return true;
    }

private:
    // The block's own address, at fs:0x18 (NtCurrentTeb, which warns wrongly with -Warray-bounds).
    static std::uint32_t ThreadBlock()
    {
        std::uint32_t self;
        asm("movl %%fs:0x18, %0" : "=r"(self));
        return self;
    }
    static bool Readable(std::uint32_t address)
    {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), &info, sizeof info))
            return false;
        const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                               PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
        return info.State == MEM_COMMIT && (info.Protect & readable) && !(info.Protect & PAGE_GUARD);
    }
};

class VirtualMemory {
public:
    VirtualMemory(SIZE_T size, DWORD protect) : p_(static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, protect))) {}
    ~VirtualMemory() { VirtualFree(p_, 0, MEM_RELEASE); }
    VirtualMemory(const VirtualMemory&) = delete;
    VirtualMemory& operator=(const VirtualMemory&) = delete;
    std::uint8_t* get() const { return p_; }

private:
    std::uint8_t* p_;
};

std::uint32_t AddressOf(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

std::string Hex(std::uint32_t v)
{
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

class ConditionalMoveOnTheCpu : public ::testing::Test {
protected:
    static constexpr DWORD kDataSize = 0x10000;

    void SetUp() override
    {
        ASSERT_NE(code_.get(), nullptr);
        ASSERT_NE(data_.get(), nullptr);
        DWORD old;
        ASSERT_TRUE(VirtualProtect(data_.get() + kDataSize, 0x1000, PAGE_NOACCESS, &old));
        cputest::Random fill(0x1D);
        for (DWORD i = 0; i < kDataSize; i += 4) {
            const std::uint32_t v = fill.Next();
            std::memcpy(data_.get() + i, &v, 4);
        }
        handler_ = AddVectoredExceptionHandler(1, NoteFault);
        ASSERT_NE(handler_, nullptr);
    }
    void TearDown() override
    {
        if (handler_)
            RemoveVectoredExceptionHandler(handler_);
        g_fault = {};
    }
    // stack: where esp points in a case whose operand faults, so that the system can push
    // the exception's frame (inside the calling test's frame, above what it calls).
    cputest::Memory Layout(std::uint8_t* stack) const
    {
        return {AddressOf(data_.get()), kDataSize, AddressOf(data_.get() + kDataSize), AddressOf(stack)};
    }

    // "" where the emulator did what the CPU did; else what differed.
    std::string Compare(const cputest::Case& c)
    {
        char text[cputest::kDescribeSize];
        cputest::Describe(c, text);
        Registers regs{};
        std::memcpy(regs.gpr, c.gpr, sizeof regs.gpr);
        regs.eflags = c.eflags;
        ProcessMemory memory;
        std::uint32_t address = 0;
        if (UnreadableOperand(c, address)) {
            const Outcome outcome = PerformConditionalMove(regs, c.code, c.length, memory);
            if (outcome.kind != Outcome::unreadable || outcome.address != address ||
                std::memcmp(regs.gpr, c.gpr, sizeof regs.gpr) != 0 || regs.eip != 0)
                return "the CPU's address " + Hex(address) + ", which cannot be read; the emulator: " +
                       std::to_string(outcome.kind) + " " + Hex(outcome.address) + " at " + text;
            return "";
        }

        cputest::RegisterHarness harness(code_.get());
        std::uint8_t* instruction = harness.Load(c.code, c.length);
        cputest::CpuState in, out;
        std::memcpy(in.gpr, c.gpr, sizeof in.gpr);
        in.eflags = c.eflags;
        g_fault = {AddressOf(instruction), AddressOf(harness.End()), 0, 0};
        harness.Run(in, out);
        const Fault fault = g_fault;
        g_fault = {};

        regs.eip = AddressOf(instruction);
        const Outcome outcome = PerformConditionalMove(regs, instruction, 15, memory);
        std::string differs;
        const auto check = [&](bool same, const std::string& what) {
            if (!same)
                differs += what + "; ";
        };
        if (fault.code == 0) {
            check(outcome.kind == Outcome::performed, "the CPU performed it, the emulator did not (" +
                                                          std::to_string(outcome.kind) + ")");
            static constexpr const char* kNames[8] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
            for (unsigned r = 0; r < 8; ++r)
                check(regs.gpr[r] == out.gpr[r], std::string(kNames[r]) + " " + Hex(regs.gpr[r]) + ", the CPU's " + Hex(out.gpr[r]));
            check(regs.eflags == out.eflags, "eflags " + Hex(regs.eflags) + ", the CPU's " + Hex(out.eflags));
            check(regs.eip == AddressOf(harness.End()),
                  "eip advanced by " + std::to_string(regs.eip - AddressOf(instruction)) + ", the CPU's " + std::to_string(c.length));
        } else if (fault.code == EXCEPTION_ILLEGAL_INSTRUCTION) {
            check(outcome.kind == Outcome::notConditionalMove,
                  "an illegal instruction to the CPU; the emulator: " + std::to_string(outcome.kind));
            check(std::memcmp(regs.gpr, c.gpr, sizeof regs.gpr) == 0 && regs.eip == AddressOf(instruction),
                  "the emulator changed the registers");
        } else {
            check(false, "the CPU raised " + Hex(fault.code) + " at " + Hex(fault.address));
        }
        return differs.empty() ? differs : differs + "at " + text;
    }

private:
    // Whether the case's memory operand lies where nothing may be read (beyond the data, or
    // below 64 KiB where every 16-bit address lies), and where: the CPU computes it with lea
    // (8D in place of 0F 4x, without 66, so that all 32 bits of it come back). The CPU is not
    // made to fault there: QEMU's user mode, which runs the emulated Wines, does not report
    // such a fault as a CPU does (an illegal instruction, or the process dies).
    bool UnreadableOperand(const cputest::Case& c, std::uint32_t& address)
    {
        const std::uint8_t modrm = c.code[c.opcodeAt + 2];
        if (c.shape != cputest::Case::move || (modrm >> 6) == 3)
            return false;
        cputest::Case lea = c;
        lea.length = 0;
        bool operand16 = false;
        for (unsigned i = 0; i < c.opcodeAt; ++i) {
            if (c.code[i] == 0x64 || c.code[i] == 0x65)
                return false; // not flat: these cases are all readable
            if (c.code[i] == 0x66)
                operand16 = true;
            else
                lea.code[lea.length++] = c.code[i];
        }
        lea.code[lea.length++] = 0x8D;
        for (unsigned i = c.opcodeAt + 2; i < c.length; ++i)
            lea.code[lea.length++] = c.code[i];
        cputest::RegisterHarness harness(code_.get());
        harness.Load(lea.code, lea.length);
        cputest::CpuState in, out;
        std::memcpy(in.gpr, c.gpr, sizeof in.gpr);
        in.eflags = c.eflags;
        harness.Run(in, out);
        address = out.gpr[(modrm >> 3) & 7];
        std::uint32_t value;
        ProcessMemory memory;
        return !memory.Read(Segment::ds, address, operand16 ? 2 : 4, value);
    }

    VirtualMemory code_{cputest::RegisterHarness::kBufferSize, PAGE_EXECUTE_READWRITE};
    VirtualMemory data_{kDataSize + 0x1000, PAGE_READWRITE};
    PVOID handler_ = nullptr;
};

TEST_F(ConditionalMoveOnTheCpu, TheTableOfForms)
{
    alignas(16) std::uint8_t stack[0x8000];
    const cputest::Memory memory = Layout(stack + sizeof stack - 0x1000);
    cputest::Random random(0xC0DE);
    unsigned compared = 0;
    for (unsigned i = 0; i < cputest::TableCaseCount(); ++i) {
        cputest::Case c;
        cputest::MakeTableCase(i, memory, random, c);
        // Not one (the CPU would do something else), or a locked one, #UD on a CPU, but which
        // brings QEMU's user mode down under Wine: EmulatorTest.cpp has them refused.
        if (c.shape != cputest::Case::move)
            continue;
        ASSERT_EQ(Compare(c), "") << "table case " << i;
        ++compared;
    }
    EXPECT_GT(compared, 2700u);
}

TEST_F(ConditionalMoveOnTheCpu, RandomEncodingsAndStates)
{
    alignas(16) std::uint8_t stack[0x8000];
    const cputest::Memory memory = Layout(stack + sizeof stack - 0x1000);
    cputest::Random random(0x5EED36);
    // (about 5 s under QEMU, which translates the harness anew for each case)
    for (unsigned i = 0; i < 10000; ++i) {
        cputest::Case c;
        cputest::MakeRandomCase(memory, random, c);
        ASSERT_EQ(Compare(c), "") << "random case " << i;
    }
}

// fs is the thread's block: its own address at 0x18, the process's at 0x30.
TEST_F(ConditionalMoveOnTheCpu, AnFsOverrideReadsTheThreadBlock)
{
    alignas(16) std::uint8_t stack[0x8000];
    const cputest::Memory memory = Layout(stack + sizeof stack - 0x1000);
    cputest::Random random(0xF5);
    const struct {
        unsigned length, opcodeAt;
        std::uint8_t code[9];
    } forms[] = {
        {8, 1, {0x64, 0x0F, 0x44, 0x05, 0x18, 0x00, 0x00, 0x00}},       // cmove eax, fs:[0x18]
        {9, 2, {0x66, 0x64, 0x0F, 0x45, 0x0D, 0x30, 0x00, 0x00, 0x00}}, // cmovne cx, fs:[0x30]
        {5, 1, {0x64, 0x0F, 0x4C, 0x5F, 0x30}},                         // cmovl ebx, fs:[edi+0x30]
    };
    for (const auto& form : forms) {
        for (unsigned k = 0; k < 8; ++k) {
            cputest::Case c;
            cputest::MakeRandomCase(memory, random, c); // its registers and flags
            c.shape = cputest::Case::move;
            c.length = form.length;
            c.opcodeAt = form.opcodeAt;
            std::memcpy(c.code, form.code, form.length);
            c.gpr[7] = 0; // edi
            c.eflags ^= (k & 1) ? 0x40 : 0x80; // ZF or SF turned, over the cases
            ASSERT_EQ(Compare(c), "");
        }
    }
}

} // namespace
