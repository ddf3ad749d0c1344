#include "StandIn.h"

#include "Errors.h"

namespace e2e {

std::vector<StandInEvent> eventsOfRun(const std::vector<StandInEvent>& all, DWORD pid)
{
    const std::string id = std::to_string(pid);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name != "start" || all[i].field("pid") != id)
            continue;
        // A run reaches to the next start event of whatever process: with start 7, connect, start
        // 9, process 7 gets the first two events.
        std::size_t end = i + 1;
        while (end < all.size() && all[end].name != "start")
            ++end;
        return {all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(end)};
    }
    return {};
}

StandIn::StandIn(const std::string& exe, const std::string& logPath, std::vector<std::string> options)
    : logPath_(logPath)
{
    std::vector<std::string> args{"--log", logPath};
    args.insert(args.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(StartOptions{exe, args, {}, true, {}});
    // The wait also ends when the process dies, so a failed start is reported without using up the
    // 30 s.
    const bool started = waitUntil(
        [this] { return !eventsOfRun(readStandInLog(logPath_), pid()).empty() || !process_->running(); }, Ms(30000));
    // Checked before the timeout, so a process that logged its start and then ended still counts
    // as failed.
    if (!process_->running()) {
        auto code = process_->waitForExit(Ms(0));
        throw DriverError("the stand-in ended at start with exit code " + std::to_string(code.value_or(0)) +
                          " (it needs an X display under Wine)");
    }
    if (!started)
        throw DriverError("the stand-in did not log its start within 30 s");
}

StandIn::~StandIn()
{
    if (process_->running())
        stop();
}

void StandIn::stop()
{
    // Its loop takes WM_QUIT from the thread queue as from Ctrl+C.
    PostThreadMessageW(process_->mainThreadId(), WM_QUIT, 0, 0);
    if (!process_->waitForExit(Ms(10000)))
        process_->kill();
}

} // namespace e2e
