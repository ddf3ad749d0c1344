// A reached std::terminate ends the process at once with exit code 3: no message of the
// runtime's, no exit sequence.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/e2e/driver/ChildProcess.h"
#include "tests/e2e/driver/Paths.h"

namespace {

struct ProbeRun {
    std::optional<DWORD> exitCode; // none: it did not end within a minute
    std::string output;            // stdout and stderr
};

// The probe beside this test program, with its output in a file of the run's own (in the
// prefix's temporary folder, so that runs of the same build beside each other keep apart).
ProbeRun runProbe(const std::string& how)
{
    const e2e::TempFolder output("terminate-probe");
    e2e::StartOptions options;
    options.exe = e2e::joinPath(e2e::programFolder(), "terminate_probe.exe");
    options.args = {how};
    options.outputFile = e2e::joinPath(output.path(), how + ".txt");
    ProbeRun run;
    {
        const e2e::ChildProcess probe(options);
        run.exitCode = probe.waitForExit(e2e::Ms(60000));
    }
    run.output = e2e::readFile(options.outputFile);
    e2e::removeFile(options.outputFile);
    return run;
}

TEST(Terminate, EndsTheProcessAtOnceWithExitCode3)
{
    for (const char* how : {"call", "noexcept", "uncaught"}) {
        SCOPED_TRACE(how);
        const ProbeRun run = runProbe(how);
        EXPECT_EQ(run.exitCode, std::optional<DWORD>(3));
        EXPECT_NE(run.output.find(std::string("reaching std::terminate: ") + how), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("exit sequence ran"), std::string::npos) << run.output;
    }
}

} // namespace
