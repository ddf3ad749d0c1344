#pragma once
// vivarium.exe, the game's stand-in, run by a test with its log in a file.
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "StandInLog.h"

namespace e2e {

class StandIn {
public:
    // Starts it with these options (for instance {"--refuse-poke"}) and returns once its
    // service takes connections. Throws DriverError when it cannot start.
    StandIn(const std::string& exe, const std::string& logPath, std::vector<std::string> options = {});
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    DWORD pid() const { return process_->pid(); }
    bool running() const { return process_->running(); }
    // Ends it the clean way (its loop quits, its log gets "quit") and waits until it has gone;
    // ends it by force if it does not go.
    void stop();
    // Ends it at once, as a crashing game ends: no clean end of its service or conversations.
    void kill() { process_->kill(); }

private:
    std::string logPath_;
    std::unique_ptr<ChildProcess> process_;
};

// The events of the log from the start of the stand-in with this process id (the file may
// hold earlier runs); empty when it has not started.
std::vector<StandInEvent> eventsOfRun(const std::vector<StandInEvent>& all, DWORD pid);

} // namespace e2e
