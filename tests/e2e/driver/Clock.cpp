#include "Clock.h"

#include "Errors.h"

#include <windows.h>

namespace e2e {

std::int64_t epochMs()
{
    constexpr std::uint64_t ticksTo1970 = 116444736000000000ull; // 100 ns ticks from 1601
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    std::uint64_t ticks = (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<std::int64_t>((ticks - ticksTo1970) / 10000);
}

bool waitUntil(const std::function<bool()>& done, Ms timeout, Ms every)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        try {
            if (done())
                return true;
        } catch (const NoAnswer&) {
            // busy (for instance inside a blocking DDE call): try again on the next round
        }
        if (Clock::now() >= deadline)
            return false;
        sleepFor(every);
    }
}

void sleepFor(Ms duration)
{
    Sleep(static_cast<DWORD>(duration.count()));
}

} // namespace e2e
