// The conditional moves as real traps: on a CPU without them (QEMU's -cpu pentium or 486)
// each cmov raises SIGILL, whose handler runs the emulator on the registers the signal left
// and resumes after it. Each case runs as a real cmov and as what the CPU computes without
// one (a plain mov, which reads the operand as the cmov does, then a jcc over a mov), and the
// registers and flags after both, or the address each could not read, are compared.
//
//   cpu-traps --traps      every cmov must trap (a CPU without them)
//   cpu-traps --no-traps   none may (a CPU with them: the same results, no emulator)
#include "platform/cpu/ConditionalMove.h"
#include "tests/cpu-traps/Linux.h"
#include "tests/unit/cpu/ConditionalMoveCases.h"
#include "tests/unit/cpu/RegisterHarness.h"

using platform::cpu::DataReader;
using platform::cpu::Outcome;
using platform::cpu::PerformConditionalMove;
using platform::cpu::Registers;
using platform::cpu::Segment;

namespace {

constexpr std::uint32_t kDataSize = 0x10000, kPage = 0x1000;
constexpr unsigned kRandomCases = 6000;

// How the instruction under test ended: it ran, or its operand could not be read (address),
// or it is an illegal instruction to the CPU and the emulator alike.
struct Ending {
    enum Kind { ran, unreadable, illegal } kind = ran;
    std::uint32_t address = 0;
};

// What the handlers share with the case being run (they have no other way to it).
struct Trial {
    std::uint32_t instruction = 0, end = 0;
    Ending ending;
    std::uint32_t traps = 0; // conditional moves the emulator performed or found unreadable
    std::uint32_t dataBegin = 0, dataEnd = 0;
} g_trial;

// The memory the cases use, read plainly: the flat segments only, inside the data.
class DataMemory final : public DataReader {
public:
    bool Read(Segment segment, std::uint32_t offset, unsigned size, std::uint32_t& value) override
    {
        if (segment == Segment::fs || segment == Segment::gs)
            return false;
        if (offset < g_trial.dataBegin || offset > g_trial.dataEnd - size)
            return false;
        const auto* p = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(offset));
        value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= std::uint32_t{p[i]} << (8 * i);
        return true;
    }
};

[[noreturn]] void Unexpected(const char* what, std::uint32_t eip)
{
    linux32::Write(what);
    linux32::Write(" at eip ");
    linux32::WriteNumber(eip);
    linux32::Write(", not the instruction under test\n0 passed, 1 failed\n");
    linux32::Exit(2);
}

void OnIllegal(int, void*, void* ucontext)
{
    auto& sc = linux32::ContextOf(ucontext);
    if (sc.eip != g_trial.instruction)
        Unexpected("SIGILL", sc.eip);
    Registers regs{{sc.eax, sc.ecx, sc.edx, sc.ebx, sc.esp, sc.ebp, sc.esi, sc.edi}, sc.eflags, sc.eip};
    DataMemory memory;
    const Outcome outcome = PerformConditionalMove(regs, reinterpret_cast<const std::uint8_t*>(sc.eip), 15, memory);
    if (outcome.kind == Outcome::performed) {
        sc.eax = regs.gpr[0], sc.ecx = regs.gpr[1], sc.edx = regs.gpr[2], sc.ebx = regs.gpr[3];
        sc.esp = regs.gpr[4], sc.ebp = regs.gpr[5], sc.esi = regs.gpr[6], sc.edi = regs.gpr[7];
        sc.eflags = regs.eflags;
        sc.eip = regs.eip;
        ++g_trial.traps;
        return;
    }
    if (outcome.kind == Outcome::unreadable) {
        g_trial.ending = {Ending::unreadable, outcome.address};
        ++g_trial.traps;
    } else {
        g_trial.ending = {Ending::illegal, 0};
    }
    sc.eip = g_trial.end;
}

void OnSegv(int, void* siginfo, void* ucontext)
{
    auto& sc = linux32::ContextOf(ucontext);
    if (sc.eip != g_trial.instruction)
        Unexpected("SIGSEGV", sc.eip);
    g_trial.ending = {Ending::unreadable, linux32::FaultAddress(siginfo)};
    sc.eip = g_trial.end;
}

struct Result {
    cputest::CpuState state;
    Ending ending;
};

Result Run(cputest::RegisterHarness& harness, const cputest::Case& c, const std::uint8_t* code, unsigned length)
{
    std::uint8_t* instruction = harness.Load(code, length);
    cputest::CpuState in;
    for (unsigned r = 0; r < 8; ++r)
        in.gpr[r] = c.gpr[r];
    in.eflags = c.eflags;
    g_trial.instruction = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(instruction));
    g_trial.end = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(harness.End()));
    g_trial.ending = {};
    Result result;
    harness.Run(in, result.state);
    result.ending = g_trial.ending;
    g_trial.instruction = g_trial.end = 0;
    return result;
}

// What the CPU computes without a cmov: a mov with the same prefixes and operands (8B in place
// of 0F 4x), run on its own first (it reads the operand, as the cmov does whatever the
// condition), then behind a jcc of the opposite condition.
Result WithoutConditionalMove(cputest::RegisterHarness& harness, const cputest::Case& c)
{
    std::uint8_t code[18];
    unsigned n = 2;
    for (unsigned i = 0; i < c.length; ++i)
        if (i != c.opcodeAt && i != c.opcodeAt + 1)
            code[n++] = c.code[i];
        else if (i == c.opcodeAt)
            code[n++] = 0x8B;
    const unsigned movLength = n - 2;
    Result plain = Run(harness, c, code + 2, movLength);
    if (plain.ending.kind != Ending::ran)
        return plain;
    const unsigned cc = c.code[c.opcodeAt + 1] & 0x0F;
    code[0] = static_cast<std::uint8_t>(0x70 | (cc ^ 1)); // jncc over the mov
    code[1] = static_cast<std::uint8_t>(movLength);
    return Run(harness, c, code, n);
}

bool Same(const Result& a, const Result& b, const cputest::Case& c)
{
    if (a.ending.kind != b.ending.kind || a.ending.address != b.ending.address)
        return false;
    if (a.ending.kind != Ending::ran) {
        // the registers as they were
        for (unsigned r = 0; r < 8; ++r)
            if (a.state.gpr[r] != c.gpr[r])
                return false;
        return true;
    }
    for (unsigned r = 0; r < 8; ++r)
        if (a.state.gpr[r] != b.state.gpr[r])
            return false;
    return a.state.eflags == b.state.eflags;
}

void WriteResult(const char* label, const Result& result)
{
    static constexpr const char* kEndings[3] = {"ran", "unreadable", "illegal"};
    linux32::Write(label);
    linux32::Write(kEndings[result.ending.kind]);
    linux32::Write(" ");
    linux32::WriteNumber(result.ending.address);
    linux32::Write(", eax..edi");
    for (unsigned r = 0; r < 8; ++r) {
        linux32::Write(" ");
        linux32::WriteNumber(result.state.gpr[r]);
    }
    linux32::Write("\n");
}

void Report(const char* what, const cputest::Case& c, const Result& trapped, const Result& expected)
{
    char text[cputest::kDescribeSize];
    cputest::Describe(c, text);
    linux32::Write(what);
    linux32::Write(" differs: ");
    linux32::Write(text);
    linux32::Write("\n");
    WriteResult("  cmov: ", trapped);
    WriteResult("  without: ", expected);
}

bool Equal(const char* a, const char* b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

} // namespace

int TrapMain(int argc, char** argv)
{
    const bool expectTraps = argc == 2 && Equal(argv[1], "--traps");
    if (argc != 2 || (!expectTraps && !Equal(argv[1], "--no-traps"))) {
        linux32::Write("usage: cpu-traps --traps|--no-traps\n");
        return 2;
    }
    auto* code = static_cast<std::uint8_t*>(linux32::Map(cputest::RegisterHarness::kBufferSize,
                                                         linux32::kRead | linux32::kWrite | linux32::kExecute));
    auto* data = static_cast<std::uint8_t*>(linux32::Map(kDataSize + kPage, linux32::kRead | linux32::kWrite));
    auto* signalStack = static_cast<std::uint8_t*>(linux32::Map(0x10000, linux32::kRead | linux32::kWrite));
    if (!code || !data || !signalStack || !linux32::Protect(data + kDataSize, kPage, 0) ||
        !linux32::UseSignalStack(signalStack, 0x10000) || !linux32::HandleSignal(linux32::kSigIll, OnIllegal) ||
        !linux32::HandleSignal(linux32::kSigSegv, OnSegv)) {
        linux32::Write("cpu-traps: could not set up its memory or handlers\n");
        return 2;
    }
    cputest::Random fill(0x1D);
    for (std::uint32_t i = 0; i < kDataSize; ++i)
        data[i] = static_cast<std::uint8_t>(fill.Next());
    const auto address = [](const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); };
    g_trial.dataBegin = address(data);
    g_trial.dataEnd = address(data) + kDataSize;
    // (the signals have a stack of their own: esp may point into the data)
    const cputest::Memory memory{address(data), kDataSize, address(data + kDataSize), address(data) + kDataSize / 2};

    cputest::RegisterHarness harness(code);
    cputest::Random random(0x7AB5);
    unsigned passed = 0, failed = 0, moves = 0;
    for (unsigned i = 0; i < cputest::TableCaseCount() + kRandomCases; ++i) {
        cputest::Case c;
        const bool table = i < cputest::TableCaseCount();
        if (table)
            cputest::MakeTableCase(i, memory, random, c);
        else
            cputest::MakeRandomCase(memory, random, c);
        if (c.shape == cputest::Case::other)
            continue;
        const Result trapped = Run(harness, c, c.code, c.length);
        Result expected;
        if (c.shape == cputest::Case::locked) {
            expected.ending = {Ending::illegal, 0};
        } else {
            ++moves;
            expected = WithoutConditionalMove(harness, c);
        }
        if (Same(trapped, expected, c)) {
            ++passed;
        } else {
            if (++failed <= 10)
                Report(table ? "table case" : "random case", c, trapped, expected);
        }
    }
    const bool trapsRight = expectTraps ? g_trial.traps == moves : g_trial.traps == 0;
    linux32::WriteNumber(moves);
    linux32::Write(" conditional moves, ");
    linux32::WriteNumber(g_trial.traps);
    linux32::Write(" trapped and emulated");
    linux32::Write(trapsRight ? "\n" : expectTraps ? " (all should have)\n" : " (none should have)\n");
    if (!trapsRight)
        ++failed;
    linux32::WriteNumber(passed);
    linux32::Write(" passed, ");
    linux32::WriteNumber(failed);
    linux32::Write(" failed\n");
    return failed ? 1 : 0;
}
