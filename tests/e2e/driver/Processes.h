#pragma once
// The processes of the Wine prefix (or Windows session) by program file name, to see what a
// program under test has started.
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct RunningProcess {
    DWORD pid = 0;
    std::string image; // full Windows path of its program file; empty if it cannot be read
};

// The running processes whose program file has this name (no folder; case ignored).
std::vector<RunningProcess> processesNamed(const std::string& fileName);
// Ends a process that is not the test's own child (exit code 1) and waits until it has gone.
void terminateProcess(DWORD pid);

} // namespace e2e
