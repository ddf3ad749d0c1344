// A reached std::terminate ends the process at once with exit code 3: no message of the
// runtime's, no exit sequence.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ProbeRun {
    DWORD exitCode = 0;
    std::string output; // stdout and stderr
};

// The probe beside this test program, with its output in a file.
ProbeRun runProbe(const std::string& how)
{
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder = exe;
    folder.erase(folder.find_last_of('\\') + 1);
    const std::string outputFile = folder + "terminate-probe-" + how + ".txt";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE out = ::CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(out, INVALID_HANDLE_VALUE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    startup.hStdInput = nullptr;
    std::string command = "\"" + folder + "terminate_probe.exe\" " + how;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &process);
    ::CloseHandle(out);
    ProbeRun run;
    EXPECT_TRUE(started) << command;
    if (!started)
        return run;
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    in.close();
    ::DeleteFileA(outputFile.c_str());
    return run;
}

TEST(Terminate, EndsTheProcessAtOnceWithExitCode3)
{
    for (const char* how : {"call", "noexcept", "uncaught"}) {
        SCOPED_TRACE(how);
        const ProbeRun run = runProbe(how);
        EXPECT_EQ(run.exitCode, 3u);
        EXPECT_NE(run.output.find(std::string("reaching std::terminate: ") + how), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("exit sequence ran"), std::string::npos) << run.output;
    }
}

} // namespace
