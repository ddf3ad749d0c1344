#pragma once
// How promptly a program answers while something keeps it busy: a thread of the driver's own
// sends its window WM_NULL every 100 ms and keeps how long each took to be answered; and the
// time another program's DDE broadcast takes.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

class SilenceMeter {
public:
    explicit SilenceMeter(HWND window);
    ~SilenceMeter();
    SilenceMeter(const SilenceMeter&) = delete;
    SilenceMeter& operator=(const SilenceMeter&) = delete;

    // The longest a ping sent from `from` to `to` (epoch ms) waited for its answer; a ping
    // still unanswered counts up to now.
    std::int64_t longestSilence(std::int64_t from, std::int64_t to) const;

private:
    struct Ping {
        std::int64_t sentMs;
        std::int64_t answeredMs; // 0 while unanswered
    };
    void run(HWND window);

    mutable std::mutex mutex_;
    std::vector<Ping> pings_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Milliseconds that a DDE connect of another program to a service nobody offers takes: its
// WM_DDE_INITIATE goes to every top-level window, and returns once each has answered (a
// stalled game's too).
std::int64_t ddeBroadcastMs();
// Milliseconds that the same WM_DDE_INITIATE takes to be answered by the top-level windows of
// one process, one after the other: that process's share of a broadcast.
std::int64_t ddeInitiateMs(DWORD pid);

} // namespace e2e
