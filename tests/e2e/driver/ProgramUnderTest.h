#pragma once
// nestwatch.exe as a test runs it: a copy in a folder of its own, started with that folder
// as the current one, so no vivarium.exe is beside it or in its current folder and a failed
// link cannot start a stand-in the test does not control.
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Paths.h"

namespace e2e {

// How long the program may take from its start to its first window and past the About box's
// 2.5 s: a start only, bounded by nothing the program promises. The emulated 32-bit exe, beside
// some thirty other lines, took up to 35 s (20 s with twenty lines).
constexpr Ms kStartTimeout{90000};

// Where a test puts the copy and what it finds around it.
struct Placement {
    std::vector<std::string> besideExe; // files copied into the program's folder
    std::string workingDir;             // empty: the program's own folder
};

class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const std::string& exe, std::vector<std::string> args = {});
    ProgramUnderTest(const std::string& exe, const Placement& placement);
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    DWORD pid() const { return process_.pid(); }
    ChildProcess& process() { return process_; }
    const std::string& folder() const { return folder_.path(); }

    // Its form with this caption (hidden or not), or null.
    HWND form(const std::string& caption) const;
    HWND mainWindow() const { return form("Nestwatch"); }
    HWND aboutBox() const { return form("About Nestwatch"); }
    // Its visible system dialog boxes (message boxes).
    std::vector<HWND> dialogBoxes() const;

private:
    TempFolder folder_; // outlives the process, whose file it holds
    ChildProcess process_;
};

// Describes the visible dialog boxes of a process, their captions and texts, for a failure
// message; "" when there are none.
std::string describeDialogBoxes(const std::vector<HWND>& boxes);

} // namespace e2e
