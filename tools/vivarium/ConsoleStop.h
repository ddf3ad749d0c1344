// Ctrl+C, Ctrl+Break and closing the console end the message loop cleanly.
#pragma once

#include <windows.h>

namespace vivarium {

class ConsoleStop {
public:
    // Routes console stop events to a WM_QUIT for the calling thread.
    ConsoleStop();
    // Tells a waiting handler that clean-up is over, then unhooks it.
    ~ConsoleStop();
    ConsoleStop(const ConsoleStop&) = delete;
    ConsoleStop& operator=(const ConsoleStop&) = delete;

private:
    static BOOL WINAPI handler(DWORD event);

    // The console handler runs on a thread of its own and gets no user
    // pointer: it finds the loop's thread and the "done" event here.
    static DWORD loopThread_;
    static HANDLE done_;
};

} // namespace vivarium
