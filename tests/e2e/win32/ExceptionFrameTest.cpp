// The program's own exception frame in the places the system calls it: a conditional move made
// a trap (as on a CPU that lacks it) inside a callback in which Wine drops every exception
// before a filter sees it (a window procedure reached by another thread's message, a timer
// procedure) is still performed, through CalledBySystem's frame. The i686 build's alone.
#include <gtest/gtest.h>

#if defined(__i386__)
#include <cstdint>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>
#include <thread>

#include "platform/win32/ConditionalMoveTrapTable.h"
#include "platform/win32/ConditionalMoveTraps.h"
#include "platform/win32/SystemCallbacks.h"
#include "platform/win32/Win32.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

// b where a differs from b, else a: one cmovne at TrappedMoveSite.
extern "C" std::uint32_t TrappedMove(std::uint32_t a, std::uint32_t b);
extern "C" const std::uint8_t TrappedMoveSite[];
asm(".text\n"
    ".globl _TrappedMove\n"
    "_TrappedMove:\n"
    "    movl 4(%esp), %eax\n"
    "    movl 8(%esp), %ecx\n"
    "    cmpl %ecx, %eax\n"
    ".globl _TrappedMoveSite\n"
    "_TrappedMoveSite:\n"
    "    cmovne %ecx, %eax\n"
    "    ret\n");

// The thread's information block, read through fs as the CPU would: fs:0x18 holds its address.
extern "C" std::uint32_t TrappedThreadBlock();
extern "C" const std::uint8_t TrappedThreadBlockSite[];
asm(".text\n"
    ".globl _TrappedThreadBlock\n"
    "_TrappedThreadBlock:\n"
    "    xorl %eax, %eax\n"
    "    cmpl $1, %eax\n"
    ".globl _TrappedThreadBlockSite\n"
    "_TrappedThreadBlockSite:\n"
    "    cmovne %fs:0x18, %eax\n"
    "    ret\n");

// A read of address 16, which no 32-bit Windows maps: the CPU faults with an access violation
// there, whatever the condition. A test's frame resumes at TrappedUnreadableAfter.
extern "C" std::uint32_t TrappedUnreadable();
extern "C" const std::uint8_t TrappedUnreadableSite[];
extern "C" const std::uint8_t TrappedUnreadableAfter[];
asm(".text\n"
    ".globl _TrappedUnreadable\n"
    "_TrappedUnreadable:\n"
    "    xorl %eax, %eax\n"
    "    cmpl %eax, %eax\n"
    ".globl _TrappedUnreadableSite\n"
    "_TrappedUnreadableSite:\n"
    "    cmovne 0x10, %eax\n"
    ".globl _TrappedUnreadableAfter\n"
    "_TrappedUnreadableAfter:\n"
    "    ret\n");

namespace {

using namespace platform::win32;

struct TestSites {
    TrapTableHeader header;
    TrapSite sites[3]; // in address order
};
TestSites trappedMoveTable;

TrapSite* SiteAt(const std::uint8_t* code)
{
    const auto rva = static_cast<std::uint32_t>(code - reinterpret_cast<const std::uint8_t*>(&__ImageBase));
    for (TrapSite& site : trappedMoveTable.sites)
        if (site.rva == rva)
            return &site;
    return nullptr;
}

// The cmov made a ud2, once for the program: every CPU faults there from now on, and the
// program's handler performs it.
void MakeTheTraps()
{
    static bool made = false;
    if (made)
        return;
    std::vector<std::uint8_t*> sites{const_cast<std::uint8_t*>(TrappedMoveSite),
                                     const_cast<std::uint8_t*>(TrappedThreadBlockSite),
                                     const_cast<std::uint8_t*>(TrappedUnreadableSite)};
    std::sort(sites.begin(), sites.end());
    std::memcpy(trappedMoveTable.header.magic, kTrapTableMagic, sizeof trappedMoveTable.header.magic);
    trappedMoveTable.header.siteCount = 3;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        std::uint8_t* code = sites[i];
        TrapSite& site = trappedMoveTable.sites[i];
        site.rva = static_cast<std::uint32_t>(code - reinterpret_cast<const std::uint8_t*>(&__ImageBase));
        site.original[0] = code[0];
        site.original[1] = code[1];
        DWORD was = 0;
        ASSERT_TRUE(::VirtualProtect(code, 2, PAGE_EXECUTE_READWRITE, &was));
        code[0] = 0x0F;
        code[1] = 0x0B;
        ::VirtualProtect(code, 2, was, &was);
        ::FlushInstructionCache(::GetCurrentProcess(), code, 2);
    }
    InstallConditionalMoveTraps(trappedMoveTable.header);
    made = true;
}

// A frame of the test's own, outside the program's: what reaches it after the program's
// handler, kept, and the thread resumed after the unreadable read.
class AccessViolationCatcher {
public:
    AccessViolationCatcher() noexcept
    {
        caught = {};
        asm volatile("movl %%fs:0, %0" : "=r"(record_.next));
        record_.handler = &Handler;
        asm volatile("movl %0, %%fs:0" : : "r"(&record_) : "memory");
    }
    ~AccessViolationCatcher() { asm volatile("movl %0, %%fs:0" : : "r"(record_.next) : "memory"); }
    AccessViolationCatcher(const AccessViolationCatcher&) = delete;
    AccessViolationCatcher& operator=(const AccessViolationCatcher&) = delete;

    struct Caught {
        DWORD code;
        const void* at;
        ULONG_PTR readOrWrite;
        ULONG_PTR address;
    };
    static inline Caught caught{};

private:
    struct Record {
        Record* next;
        EXCEPTION_DISPOSITION(__cdecl* handler)(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
    };
    static EXCEPTION_DISPOSITION __cdecl Handler(EXCEPTION_RECORD* record, void*, CONTEXT* context, void*)
    {
        if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
            return ExceptionContinueSearch;
        caught = {record->ExceptionCode, record->ExceptionAddress,
                  record->NumberParameters >= 2 ? record->ExceptionInformation[0] : ~ULONG_PTR{0},
                  record->NumberParameters >= 2 ? record->ExceptionInformation[1] : 0};
        if (context->Eip != reinterpret_cast<DWORD>(TrappedUnreadableSite))
            return ExceptionContinueSearch;
        context->Eip = reinterpret_cast<DWORD>(TrappedUnreadableAfter);
        return ExceptionContinueExecution;
    }
    Record record_{};
};

constexpr LRESULT kMoveNotRun = 0x7777;

// The move inside a callback: its result, or kMoveNotRun where the system dropped the fault and the
// rest of the callback with it.
LRESULT MoveInCallback()
{
    DeferredFailure failures;
    LRESULT result = kMoveNotRun;
    CalledBySystem(failures, 0, [&] {
        result = static_cast<LRESULT>(TrappedMove(1, 2));
        return 0;
    });
    return result;
}

constexpr UINT kMoveMessage = WM_APP + 1;

LRESULT CALLBACK MoveWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == kMoveMessage)
        return MoveInCallback();
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT timerResult = 0; // the last timer procedure's

VOID CALLBACK MoveTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    timerResult = MoveInCallback();
}

class ExceptionFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeTheTraps();
        taken_ = SiteAt(TrappedMoveSite)->taken;
    }
    std::uint32_t Taken() const { return SiteAt(TrappedMoveSite)->taken - taken_; }

private:
    std::uint32_t taken_ = 0;
};

} // namespace

TEST_F(ExceptionFrame, PerformsTheTrappedMoveInTheProgramsOwnCode)
{
    EXPECT_EQ(TrappedMove(1, 2), 2u);
    EXPECT_EQ(TrappedMove(3, 3), 3u);
    EXPECT_EQ(Taken(), 2u);
}

TEST_F(ExceptionFrame, PerformsItInAWindowProcedureThatAnotherThreadsMessageReaches)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &MoveWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "NestwatchFrameProbe";
    ::RegisterClassA(&wc);
    HWND window = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    std::atomic<LRESULT> answer{0};
    // The window's thread takes the sent message in its own wait for the sender's answer.
    std::thread sender([&] { answer = ::SendMessageA(window, kMoveMessage, 0, 0); });
    MSG msg;
    while (!answer && ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_SENDMESSAGE) == WAIT_OBJECT_0)
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sender.join();
    ::DestroyWindow(window);
    EXPECT_EQ(answer.load(), 2) << "the window procedure did not run to its end (the system dropped its fault)";
    EXPECT_EQ(Taken(), 1u);
}

TEST_F(ExceptionFrame, PerformsItInATimerProcedure)
{
    timerResult = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &MoveTimerProc);
    ASSERT_NE(timer, 0u);
    MSG msg;
    const DWORD until = ::GetTickCount() + 5000;
    while (timerResult == 0 && static_cast<LONG>(until - ::GetTickCount()) > 0)
        if (::GetMessageA(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageA(&msg);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(timerResult, 2) << "the timer procedure did not run to its end (the system dropped its fault)";
    EXPECT_EQ(Taken(), 1u);
}
TEST_F(ExceptionFrame, ReadsThroughFsTheThreadsInformationBlock)
{
    std::uint32_t block = 0;
    asm("movl %%fs:0x18, %0" : "=r"(block));
    EXPECT_EQ(TrappedThreadBlock(), block);
}

// The CPU reads the operand whatever the condition, and faults where it cannot: the program's
// handler makes the trap that access violation, at the instruction, for the frames after it.
TEST_F(ExceptionFrame, MakesAnUnreadableOperandTheAccessViolationTheCpuWouldRaise)
{
    const std::uint32_t taken = SiteAt(TrappedUnreadableSite)->taken;
    {
        const AccessViolationCatcher catcher;
        DeferredFailure failures;
        CalledBySystem(failures, 0, [] { return static_cast<int>(TrappedUnreadable()); });
    }
    const auto& caught = AccessViolationCatcher::caught;
    EXPECT_EQ(caught.code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(caught.at, static_cast<const void*>(TrappedUnreadableSite));
    EXPECT_EQ(caught.readOrWrite, 0u) << "a read";
    EXPECT_EQ(caught.address, 16u);
    EXPECT_EQ(SiteAt(TrappedUnreadableSite)->taken, taken) << "a trap that faulted is not counted as performed";
}
#endif
