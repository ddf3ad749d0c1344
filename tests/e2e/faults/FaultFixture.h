#pragma once
// One case of the fault matrix: nestwatch.exe and, when the case wants it, the stand-in in
// one of its modes; every wait fails on an error box of the program, and every case ends by
// checking the program is still whole and closing it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/driver/Expected.h"
#include "tests/e2e/driver/NestwatchWindows.h"
#include "tests/e2e/driver/ProgramUnderTest.h"
#include "tests/e2e/driver/StandIn.h"
#include "tests/e2e/driver/StandInLog.h"
#include "tests/e2e/driver/Watch.h"

namespace e2e {

class FaultFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stand-in with these options, logging to this case's log file.
    void startStandIn(std::vector<std::string> options = {});
    void stopStandIn();
    // Ends the stand-in at once, as a crashing game ends.
    void killStandIn();

    // Starts nestwatch.exe (a copy, placed so) and waits until its main window shows, the
    // About box gone.
    void startProgram(const Placement& placement = {});
    // Presses Start and waits until the window shows the sitter active.
    void pressStart();

    // The conversations the running (or last) stand-in has seen.
    std::vector<LoggedConversation> conversations() const;
    // Waits until `count` conversations that opened at or after `from` have ended (while the
    // sitter is active only sit cycles open conversations).
    std::vector<LoggedConversation> waitForConversations(std::size_t count, std::int64_t from, Ms timeout,
                                                         const StatePredicate& keep);

    // No error box, the window answers its messages, the process runs; then closing the main
    // window ends it with exit code 0.
    void expectWholeAndClose();
    // The program's exit code once it has ended; empty if it still runs after the timeout.
    std::optional<DWORD> waitForProgramExit(Ms timeout) { return program_->process().waitForExit(timeout); }

    const std::string& logPath() const { return log_; }
    DWORD standInPid() const { return standInPid_; }
    Watch& watch() { return *watch_; }
    const ProgramUnderTest& program() const { return *program_; }
    const MainWindowControls& main() const { return main_; }
    std::int64_t startMs() const { return startMs_; }

private:
    std::string name_;
    std::string log_;
    std::int64_t startMs_ = 0;
    std::unique_ptr<StandIn> standIn_;
    DWORD standInPid_ = 0;
    std::unique_ptr<ProgramUnderTest> program_;
    std::unique_ptr<Watch> watch_;
    MainWindowControls main_;
};

} // namespace e2e
