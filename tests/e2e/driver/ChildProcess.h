#pragma once
// A program the driver starts. It is ended, if still running, when its owner goes away, and
// it sits in a job that the system ends with the driver's process, so nothing is left behind.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "Handles.h"

namespace e2e {

struct StartOptions {
    std::string exe;                // Windows path of the program
    std::vector<std::string> args;  // quoted as the C runtime splits them
    std::string workingDir;         // empty: the driver's own
    bool discardOutput = false;     // stdout and stderr to NUL
    std::string outputFile;         // else, when set: stdout and stderr to this file (made anew)
};

class ChildProcess {
public:
    explicit ChildProcess(const StartOptions& options); // throws DriverError
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD pid() const { return pid_; }
    DWORD mainThreadId() const { return threadId_; }
    HANDLE handle() const { return process_.get(); }

    bool running() const;
    // The exit code, once the process has ended within timeout.
    std::optional<DWORD> waitForExit(Ms timeout) const;
    // Ends it at once (exit code 1) and waits until it has gone.
    void kill();

private:
    UniqueHandle job_;
    UniqueHandle process_;
    DWORD pid_ = 0;
    DWORD threadId_ = 0;
};

// One argument quoted so that CommandLineToArgv and the C runtime read it back unchanged.
std::string quoteArgument(const std::string& arg);

} // namespace e2e
