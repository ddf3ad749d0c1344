/*
 * Measures how long windows take to answer sent messages. SilenceMeter pings one window from its
 * own thread and shares the list of pings with the caller under a mutex; the two DDE functions
 * time their sends on the calling thread and return when these are done.
 */
#include "Responsiveness.h"

#include <algorithm>

#include <dde.h>

#include "Clock.h"
#include "DdeProbe.h"

namespace e2e {

namespace {

// The top-level windows of one process.
struct WindowsOf {
    DWORD pid;
    std::vector<HWND> windows;

    static BOOL CALLBACK add(HWND hwnd, LPARAM param)
    {
        auto* self = reinterpret_cast<WindowsOf*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(hwnd, &owner);
        if (owner == self->pid)
            self->windows.push_back(hwnd);
        return TRUE;
    }
};

} // namespace

// The thread is the last member declared, so the mutex, the list and the stop flag exist before
// run uses them.
SilenceMeter::SilenceMeter(HWND window) : thread_([this, window] { run(window); }) {}

SilenceMeter::~SilenceMeter()
{
    // The flag is read only between pings, so the join can last as long as the ping under way, up
    // to its 60 s timeout.
    stop_ = true;
    thread_.join();
}

void SilenceMeter::run(HWND window)
{
    while (!stop_) {
        const std::int64_t sent = epochMs();
        std::size_t index = 0;
        {
            // The ping is listed as unanswered before it is sent, and the lock is released for the
            // send, so longestSilence can see a stall that is still going on.
            const std::lock_guard lock(mutex_);
            index = pings_.size();
            pings_.push_back({sent, 0});
        }
        DWORD_PTR result = 0;
        // Long enough for any stall the tests make; a window that has gone answers at once.
        ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
        {
            const std::lock_guard lock(mutex_);
            pings_[index].answeredMs = epochMs();
        }
        // The interval counts from the send: an answer after 30 ms leaves a pause of 70 ms, while
        // one after 250 ms is followed by the next ping at once.
        const std::int64_t next = sent + 100;
        if (const std::int64_t now = epochMs(); now < next)
            sleepFor(Ms(next - now));
    }
}

std::int64_t SilenceMeter::longestSilence(std::int64_t from, std::int64_t to) const
{
    const std::lock_guard lock(mutex_);
    const std::int64_t now = epochMs();
    std::int64_t longest = 0;
    // Only the time of sending decides: for 1000 to 2000, a ping sent at 1900 and answered at 2600
    // counts as 700, and one sent at 950 is ignored.
    for (const Ping& p : pings_)
        if (p.sentMs >= from && p.sentMs <= to)
            longest = std::max(longest, (p.answeredMs ? p.answeredMs : now) - p.sentMs);
    return longest;
}

std::int64_t ddeInitiateMs(DWORD pid)
{
    WindowsOf search{pid, {}};
    ::EnumWindows(&WindowsOf::add, reinterpret_cast<LPARAM>(&search));
    // A window of the sender's own, as a DDE initiate names one.
    struct Window {
        HWND hwnd;
        ~Window()
        {
            if (hwnd)
                ::DestroyWindow(hwnd);
        }
    } sender{::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)};
    const ATOM service = ::GlobalAddAtomA("NoSuchGame");
    const ATOM topic = ::GlobalAddAtomA("NoSuchTopic");
    // The clock starts after the windows are listed and the atoms made, and is read again before
    // cleanup, so the result covers the sends alone.
    const std::int64_t start = epochMs();
    for (HWND w : search.windows) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(w, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(sender.hwnd), MAKELPARAM(service, topic),
                              SMTO_NORMAL, 60000, &result);
    }
    const std::int64_t took = epochMs() - start;
    ::GlobalDeleteAtom(service);
    ::GlobalDeleteAtom(topic);
    return took;
}

std::int64_t ddeBroadcastMs()
{
    const std::int64_t start = epochMs();
    ddeServerAnswers("NoSuchGame", "NoSuchTopic");
    return epochMs() - start;
}

} // namespace e2e
