#pragma once
// Watching a running nestwatch.exe while a test waits: every poll fails on a system dialog
// box of the process (no error box is expected unless a test looks for one), checks what the
// main window must keep showing meanwhile, and prints each change of the main window's state
// with its time since the start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Clock.h"
#include "NestwatchWindows.h"
#include "ProgramUnderTest.h"

namespace e2e {

using StatePredicate = std::function<bool(const MainState&)>;

class Watch {
public:
    Watch(const ProgramUnderTest& program, std::int64_t startMs);

    // From now on the main window's state is read on every poll.
    void watchMainWindow(const MainWindowControls& controls);

    // Polls until done() holds; returns the epoch ms of the poll that saw it. While waiting,
    // keep (if given) must hold of every main window state read. Throws DriverError on a
    // time-out, a dialog box or a broken `keep`, naming `what` and the last state seen.
    std::int64_t until(const std::string& what, Ms timeout, const std::function<bool()>& done,
                       const StatePredicate& keep = nullptr);
    std::int64_t untilState(const std::string& what, Ms timeout, const StatePredicate& reached,
                            const StatePredicate& keep = nullptr);
    // Polls for the whole duration; keep must hold throughout.
    void holds(const std::string& what, Ms duration, const StatePredicate& keep);

    // The main window's state as read by the last poll.
    const MainState& last() const { return last_; }
    // Seconds since the start, for messages.
    std::string since(std::int64_t epochMs) const;

private:
    // One poll: dialog boxes, then the main window's state; false if the window did not answer.
    bool poll(const std::string& what, const StatePredicate& keep);

    const ProgramUnderTest& program_;
    std::int64_t startMs_;
    std::optional<MainWindowControls> main_;
    std::optional<StatusBarReader> statusBar_; // kept between polls: its process and buffer
    MainState last_;
    bool seenAny_ = false;
};

} // namespace e2e
