/*
 * Runs the thread's Win32 messages while a test waits, and ties the virtual window system's clock
 * to the time that really passes.
 */
#include "MessagePump.h"

#include <windows.h>

namespace ddelink_e2e {

namespace {

void DispatchWaiting()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        DispatchWaiting();
        if (done && done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return done && done();
        const DWORD left = static_cast<DWORD>(end - now);
        // The sleep ends at a message or after 20 ms at most, because done() may depend on
        // something that posts none, such as a growing log file.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? left : 20, QS_ALLINPUT);
    }
}

void PumpFor(unsigned ms)
{
    PumpUntil(nullptr, ms);
}

bool PumpingWindowSystem::RunLoop(const std::function<bool()>& done)
{
    ULONGLONG last = GetTickCount64();
    while (!done()) {
        PumpUntil(done, 20);
        const ULONGLONG now = GetTickCount64();
        // Real time spent pumping becomes virtual time.
        Advance(now - last);
        last = now;
    }
    return false;
}

} // namespace ddelink_e2e
