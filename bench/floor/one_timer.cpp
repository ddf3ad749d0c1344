// The CPU floor: a program that does nothing but run one 30-second timer. It quits after the
// number of ticks on its command line (default 5).
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    int ticks = std::atoi(commandLine);
    if (ticks <= 0)
        ticks = 5;
    // A thread timer: its WM_TIMER comes to this loop with no window.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30000, nullptr);
    if (!timer)
        return 1;
    MSG msg;
    while (ticks > 0 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer)
            --ticks;
        else
            DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
    return 0;
}
