#include "ConsoleStop.h"

#include <stdexcept>

namespace vivarium {

DWORD ConsoleStop::loopThread_ = 0;
HANDLE ConsoleStop::done_ = nullptr;

ConsoleStop::ConsoleStop()
{
    if (done_)
        throw std::logic_error("only one ConsoleStop per process");
    done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!done_)
        throw std::runtime_error("CreateEvent failed");
    loopThread_ = GetCurrentThreadId();
    if (!SetConsoleCtrlHandler(&ConsoleStop::handler, TRUE)) {
        CloseHandle(done_);
        done_ = nullptr;
        throw std::runtime_error("SetConsoleCtrlHandler failed");
    }
}

ConsoleStop::~ConsoleStop()
{
    SetEvent(done_);
    SetConsoleCtrlHandler(&ConsoleStop::handler, FALSE);
    CloseHandle(done_);
    done_ = nullptr;
}

BOOL WINAPI ConsoleStop::handler(DWORD event)
{
    PostThreadMessageW(loopThread_, WM_QUIT, 0, 0);
    // On close, log-off and shut-down the process is ended as soon as we
    // return; hold on until the loop has cleaned up (the system allows ~5 s).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(done_, 4000);
    return TRUE;
}

} // namespace vivarium
