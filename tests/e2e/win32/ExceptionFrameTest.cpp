// The program's own exception frame in the places the system calls it: a conditional move made
// a trap (as on a CPU that lacks it) inside a callback in which Wine drops every exception
// before a filter sees it (a window procedure reached by another thread's message, a timer
// procedure) is still performed, through CalledBySystem's frame. The i686 build's alone.
#include <gtest/gtest.h>

#if defined(__i386__)
#include <cstdint>
#include <atomic>
#include <cstring>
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

namespace {

using namespace platform::win32;

struct OneSiteTable {
    TrapTableHeader header;
    TrapSite site;
};
OneSiteTable trappedMoveTable;

// The cmov made a ud2, once for the program: every CPU faults there from now on, and the
// program's handler performs it.
void MakeTheTrap()
{
    static bool made = false;
    if (made)
        return;
    auto* code = const_cast<std::uint8_t*>(TrappedMoveSite);
    std::memcpy(trappedMoveTable.header.magic, kTrapTableMagic, sizeof trappedMoveTable.header.magic);
    trappedMoveTable.header.siteCount = 1;
    trappedMoveTable.site.rva = static_cast<std::uint32_t>(code - reinterpret_cast<const std::uint8_t*>(&__ImageBase));
    trappedMoveTable.site.original[0] = code[0];
    trappedMoveTable.site.original[1] = code[1];
    DWORD was = 0;
    ASSERT_TRUE(::VirtualProtect(code, 2, PAGE_EXECUTE_READWRITE, &was));
    code[0] = 0x0F;
    code[1] = 0x0B;
    ::VirtualProtect(code, 2, was, &was);
    ::FlushInstructionCache(::GetCurrentProcess(), code, 2);
    InstallConditionalMoveTraps(trappedMoveTable.header);
    made = true;
}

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
        MakeTheTrap();
        taken_ = trappedMoveTable.site.taken;
    }
    std::uint32_t Taken() const { return trappedMoveTable.site.taken - taken_; }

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
#endif
