#pragma once
// The stand-in for the game's server, started by a test with the misbehaviour it wants and
// a log file of its own, and ended when the test is done with it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ddelink_e2e {

// One line of the stand-in's log: "<ms> <event> key=value ..."; for a poke the last field,
// data, holds the bytes exactly as received.
struct LogEvent {
    uint64_t ms = 0;
    std::string name;
    std::map<std::string, std::string> fields; // values unescaped
};

class StandIn {
public:
    // Starts vivarium.exe with the options; returns once it serves. Throws std::runtime_error
    // when it cannot be started or ends at once.
    explicit StandIn(const std::string& options);
    // Ends the process it started.
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    std::vector<LogEvent> Events() const;
    // The names of the events logged so far, "start" left out.
    std::vector<std::string> EventNames() const;
    // Dispatches the thread's messages until the log has `count` events of that name.
    bool WaitFor(const std::string& name, unsigned timeoutMs, size_t count = 1) const;

private:
    std::string logPath_;
    void* process_ = nullptr;
};

// The stand-in's escaping undone: \0, \\ and \xHH.
std::string Unescape(const std::string& text);

} // namespace ddelink_e2e
