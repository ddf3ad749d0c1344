// Compiled for the 486 on the i686 build: the handler and all it calls run where the CPU
// lacks more than the conditional moves.
#include "platform/win32/ConditionalMoveTraps.h"

#include "platform/win32/Win32.h"

#if defined(__i386__)
#include "platform/cpu/ConditionalMove.h"
#include "platform/win32/ConditionalMoveTrapTable.h"
#include "platform/win32/CpuFeatures.h"
#include "platform/win32/HotConditionalMoves.h"
#endif

extern "C" IMAGE_DOS_HEADER __ImageBase; // the linker's: the program's own image

namespace platform::win32 {

bool traps::active = false;

#if defined(__i386__)

namespace {

using platform::cpu::Segment;

// The handler's state, written once at the installation, before the runtime starts.
struct TrapState {
    TrapTableHeader* table = nullptr; // a trap-made exe's
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};
TrapState state;

constexpr std::uint32_t kLongestInstruction = 15;
constexpr std::uint32_t kPageSize = 4096; // every 32-bit Windows'
constexpr std::uint32_t kNoAddress = 0xFFFFFFFF; // what the system reports for a refused segment

// Whether the CPU could read size bytes at address: committed, and not a page of no access. A
// guard page counts as readable: the CPU's read would fault into the system, which makes the
// stack grow there, and so does this handler's own read.
bool Readable(std::uint32_t address, std::uint32_t size)
{
    std::uint32_t at = address;
    const std::uint32_t last = address + (size - 1);
    if (last < address)
        return false; // past the end of the address space
    for (;;) {
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) != sizeof info)
            return false;
        const DWORD access = info.Protect & 0xFF;
        if (info.State != MEM_COMMIT || access == 0 || access == PAGE_NOACCESS)
            return false;
        const std::uint32_t end = reinterpret_cast<std::uint32_t>(info.BaseAddress) + info.RegionSize;
        if (end == 0 || last < end)
            return true;
        at = end;
    }
}

// How many of the instruction's bytes at address can be read, up to the longest instruction:
// its page's, which the CPU has read the first of, and the next page's where readable.
unsigned ReadableCode(std::uint32_t address)
{
    const std::uint32_t inPage = kPageSize - (address & (kPageSize - 1));
    if (inPage >= kLongestInstruction || Readable(address + inPage, 1))
        return kLongestInstruction;
    return inPage;
}

// The thread's information block, at fs:0 (it names its own address at 0x18): the fault's
// thread is the handler's.
std::uint32_t ThreadBlock()
{
    std::uint32_t self = 0;
    asm("movl %%fs:0x18, %0" : "=r"(self));
    return self;
}

// The memory operand as Windows lays out a 32-bit program's segments: es, cs, ss and ds flat,
// fs the thread's information block, gs flat only where it is ds (WOW64), else a null
// selector whose use the CPU refuses.
class SystemMemory final : public platform::cpu::DataReader {
public:
    explicit SystemMemory(const CONTEXT& context) : context_(context) {}

    bool Read(Segment segment, std::uint32_t offset, unsigned size, std::uint32_t& value) override
    {
        std::uint32_t base = 0;
        switch (segment) {
        case Segment::es:
        case Segment::cs:
        case Segment::ss:
        case Segment::ds: break;
        case Segment::fs: base = ThreadBlock(); break;
        case Segment::gs:
            if (context_.SegGs != context_.SegDs) {
                refused_ = kNoAddress;
                return false;
            }
            break;
        }
        const std::uint32_t address = base + offset;
        if (size == 0 || size > 4 || !Readable(address, size)) {
            refused_ = address;
            return false;
        }
        const auto* bytes = reinterpret_cast<const volatile std::uint8_t*>(address);
        value = 0;
        for (unsigned i = size; i-- > 0;)
            value = (value << 8) | bytes[i];
        return true;
    }

    // The address the last refused read was at.
    std::uint32_t Refused() const { return refused_; }

private:
    const CONTEXT& context_;
    std::uint32_t refused_ = kNoAddress;
};

enum class Handled { performed, notOurs, madeAccessViolation };

// An illegal instruction at a conditional move (or at a trap site): performed, and the
// context past it. A memory operand the CPU could not have read makes the exception the
// access violation the CPU would have raised there instead, in place, for the handlers after.
Handled Perform(EXCEPTION_RECORD& record, CONTEXT& context)
{
    if (record.ExceptionCode != EXCEPTION_ILLEGAL_INSTRUCTION || (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return Handled::notOurs;
    const std::uint32_t eip = context.Eip;
    std::uint8_t code[kLongestInstruction];
    const unsigned available = ReadableCode(eip);
    for (unsigned i = 0; i < available; ++i)
        code[i] = reinterpret_cast<const volatile std::uint8_t*>(eip)[i];
    TrapSite* site = nullptr;
    if (state.table) {
        site = FindTrapSite(*state.table, eip - reinterpret_cast<std::uint32_t>(&__ImageBase));
        if (site && !site->rewritten && available >= 2) {
            code[0] = site->original[0];
            code[1] = site->original[1];
        } else {
            site = nullptr;
        }
    }

    platform::cpu::Registers regs{{context.Eax, context.Ecx, context.Edx, context.Ebx, context.Esp, context.Ebp,
                                   context.Esi, context.Edi},
                                  context.EFlags,
                                  eip};
    SystemMemory memory(context);
    const platform::cpu::Outcome outcome = platform::cpu::PerformConditionalMove(regs, code, available, memory);
    switch (outcome.kind) {
    case platform::cpu::Outcome::performed: break;
    case platform::cpu::Outcome::unreadable:
        record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
        record.ExceptionFlags = 0;
        record.ExceptionAddress = reinterpret_cast<void*>(eip);
        record.NumberParameters = 2;
        record.ExceptionInformation[0] = 0; // a read
        record.ExceptionInformation[1] = memory.Refused();
        return Handled::madeAccessViolation;
    default: return Handled::notOurs;
    }
    if (site) {
        ++site->taken;
        ++state.table->trapsTaken;
    }
    context.Eax = regs.gpr[0];
    context.Ecx = regs.gpr[1];
    context.Edx = regs.gpr[2];
    context.Ebx = regs.gpr[3];
    context.Esp = regs.gpr[4];
    context.Ebp = regs.gpr[5];
    context.Esi = regs.gpr[6];
    context.Edi = regs.gpr[7];
    context.EFlags = regs.eflags;
    context.Eip = regs.eip;
    return Handled::performed;
}

LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* info)
{
    if (Perform(*info->ExceptionRecord, *info->ContextRecord) == Handled::performed)
        return EXCEPTION_CONTINUE_EXECUTION;
    return state.previousFilter ? state.previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void Activate()
{
    if (traps::active)
        return;
    state.previousFilter = ::SetUnhandledExceptionFilter(&TopLevelFilter);
    traps::active = true;
}

} // namespace

int __cdecl OwnExceptionFrame::Handler(void* exception, void*, void* context, void*)
{
    auto& record = *static_cast<EXCEPTION_RECORD*>(exception);
    if (record.ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;
    if (Perform(record, *static_cast<CONTEXT*>(context)) == Handled::performed)
        return ExceptionContinueExecution;
    return ExceptionContinueSearch;
}

void InstallConditionalMoveTraps()
{
    state.table = FindTrapTable(&__ImageBase);
    if (!state.table && CpuHasConditionalMoves())
        return;
    // Before the runtime runs its first: what is rewritten never traps.
    RewriteHotConditionalMoves(ImageCode(&__ImageBase), state.table, reinterpret_cast<std::uint32_t>(&__ImageBase));
    Activate();
}

void InstallConditionalMoveTraps(TrapTableHeader& table)
{
    state.table = &table;
    Activate();
}

#else

void InstallConditionalMoveTraps() {}

#endif

} // namespace platform::win32
