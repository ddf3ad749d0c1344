/*
 * Repeats a poll of the program until a condition holds, a rule is broken or time runs out. Each
 * poll looks for dialog boxes first, then reads the main window, and leaves the state in last_,
 * where the conditions and the time-out message find it. until is the one loop; untilState and
 * holds only give it other conditions.
 */
#include "Watch.h"

#include "Errors.h"

#include <cstdio>

namespace e2e {

Watch::Watch(const ProgramUnderTest& program, std::int64_t startMs) : program_(program), startMs_(startMs) {}

void Watch::watchMainWindow(const MainWindowControls& controls)
{
    main_.reset();
    // Made before main_ is set, because poll takes a set main_ as proof that the reader exists
    // too.
    statusBar_.emplace(controls.statusBar); // may throw: then nothing is watched
    main_ = controls;
}

std::string Watch::since(std::int64_t epochMs) const
{
    char text[32];
    std::snprintf(text, sizeof text, "+%.3f s", static_cast<double>(epochMs - startMs_) / 1000.0);
    return text;
}

bool Watch::poll(const std::string& what, const StatePredicate& keep)
{
    if (auto boxes = program_.dialogBoxes(); !boxes.empty())
        throw DriverError("while waiting for " + what + ", nestwatch.exe shows a dialog box: " +
                          describeDialogBoxes(boxes));
    if (!main_)
        return true;
    MainState state;
    try {
        state = readMainState(*main_, *statusBar_);
    } catch (const NoAnswer&) {
        return false; // busy in a blocking call; read again next time
    }
    // seenAny_ makes the first state print even if it equals the default-constructed last_.
    if (!seenAny_ || !(state == last_))
        std::printf("[%s] main window: %s\n", since(epochMs()).c_str(), toString(state).c_str());
    std::fflush(stdout);
    last_ = state;
    seenAny_ = true;
    // Checked after last_ is stored and the change printed, so the log already shows the state
    // that broke the rule.
    if (keep && !keep(state))
        throw DriverError("while waiting for " + what + " the main window showed: " + toString(state));
    return true;
}

std::int64_t Watch::until(const std::string& what, Ms timeout, const std::function<bool()>& done,
                          const StatePredicate& keep)
{
    std::int64_t seenAt = 0;
    bool reached = waitUntil(
        [&] {
            if (!poll(what, keep))
                return false;
            // Reached only after a completed poll, so done never judges a stale state while the
            // window is busy.
            if (!done())
                return false;
            seenAt = epochMs();
            return true;
        },
        timeout);
    if (!reached)
        throw DriverError("timed out after " + std::to_string(timeout.count()) + " ms waiting for " + what +
                          (main_ ? "; the main window showed: " + toString(last_) : std::string()));
    return seenAt;
}

std::int64_t Watch::untilState(const std::string& what, Ms timeout, const StatePredicate& reached,
                               const StatePredicate& keep)
{
    return until(what, timeout, [&] { return reached(last_); },
                 [&](const MainState& s) { return reached(s) || !keep || keep(s); });
}

void Watch::holds(const std::string& what, Ms duration, const StatePredicate& keep)
{
    const auto end = Clock::now() + duration;
    // The time-out must lie beyond the end, or the wait would fail just as it succeeds: holding
    // for 2000 ms allows 7000 ms, which leaves room for slow polls.
    until(what, duration + Ms(5000), [&] { return Clock::now() >= end; }, keep);
}

} // namespace e2e
