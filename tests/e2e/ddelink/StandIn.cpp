#include "StandIn.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "MessagePump.h"

namespace ddelink_e2e {

namespace {

// The build tree's path as Wine's Z: drive sees it.
std::string WindowsPath(std::string path)
{
    // Only an absolute Unix path gets the drive: "/b/v.exe" becomes "Z:\b\v.exe".
    if (!path.empty() && path[0] == '/')
        path.insert(0, "Z:");
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string ReadShared(const std::string& path)
{
    // Full sharing lets the log be read while the process holds it open for writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An unreadable log counts as an empty one, so callers simply see no events.
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(file);
    return text;
}

LogEvent ParseLine(const std::string& line)
{
    LogEvent e;
    std::string rest = line;
    // The data field is last and may hold blanks.
    std::string data;
    bool hasData = false;
    // Cut off before the split into words: "12 poke fmt=1 data=a b" gives ms 12, name "poke", fmt
    // "1" and data "a b".
    const size_t at = rest.find(" data=");
    if (at != std::string::npos) {
        data = rest.substr(at + 6);
        rest.resize(at);
        hasData = true;
    }
    std::istringstream words(rest);
    words >> e.ms >> e.name;
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos)
            e.fields[word.substr(0, eq)] = Unescape(word.substr(eq + 1));
    }
    if (hasData)
        e.fields["data"] = Unescape(data);
    return e;
}

} // namespace

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        if (next == '0') {
            out += '\0';
        } else if (next == 'x' && i + 2 < text.size()) {
            // At "\x4f", i stands on the x: the two digits after it give 0x4f, and i moves to the
            // last digit for the loop to step past.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += next;
        }
    }
    return out;
}

StandIn::StandIn(const std::string& options)
{
    char dir[MAX_PATH], file[MAX_PATH];
    // A unique number of 0 makes Windows create the file, so the log exists, empty, before the
    // process starts.
    if (!GetTempPathA(MAX_PATH, dir) || !GetTempFileNameA(dir, "ddl", 0, file))
        throw std::runtime_error("no temporary file for the stand-in's log");
    logPath_ = file;

    // Its console output would mix with the test's; the log file is what the test reads.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The child can use this handle only because it is inheritable and CreateProcess is told to
    // inherit handles.
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    // --quit-after: should this test die, the stand-in still goes.
    std::string command = "\"";
    command += WindowsPath(VIVARIUM_EXE);
    command += "\" --quit-after 120 --log \"";
    command += logPath_;
    command += "\" ";
    command += options;
    PROCESS_INFORMATION info{};
    const BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started) {
        DeleteFileA(logPath_.c_str());
        throw std::runtime_error("cannot start " + command);
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;

    // An early exit also ends the wait, so a failed start need not take the full 15 seconds.
    const bool serving = PumpUntil(
        [this] {
            return !Events().empty() || WaitForSingleObject(static_cast<HANDLE>(process_), 0) == WAIT_OBJECT_0;
        },
        15000);
    const std::vector<LogEvent> events = Events();
    // The destructor does not run when a constructor throws, so process, handle and log are
    // cleaned up here.
    if (!serving || events.empty() || events[0].name != "start") {
        DWORD code = 0;
        // Read before TerminateProcess, which would set the code to 1 in a process still running.
        GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
        TerminateProcess(static_cast<HANDLE>(process_), 1);
        CloseHandle(static_cast<HANDLE>(process_));
        DeleteFileA(logPath_.c_str());
        throw std::runtime_error("the stand-in did not start serving (exit code " + std::to_string(code) + "): " +
                                 command);
    }
}

StandIn::~StandIn()
{
    auto* process = static_cast<HANDLE>(process_);
    TerminateProcess(process, 0);
    // Termination is asynchronous, and the log may not be deletable until the process has let go
    // of it.
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    DeleteFileA(logPath_.c_str());
}

std::vector<LogEvent> StandIn::Events() const
{
    std::vector<LogEvent> events;
    std::istringstream lines(ReadShared(logPath_));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            events.push_back(ParseLine(line));
    }
    return events;
}

std::vector<std::string> StandIn::EventNames() const
{
    std::vector<std::string> names;
    for (const LogEvent& e : Events())
        if (e.name != "start")
            names.push_back(e.name);
    return names;
}

bool StandIn::WaitFor(const std::string& name, unsigned timeoutMs, size_t count) const
{
    return PumpUntil(
        [&] {
            // Counts from the start of the log, so events logged before the call count too.
            const std::vector<LogEvent> events = Events();
            return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const LogEvent& e) {
                       return e.name == name;
                   })) >= count;
        },
        timeoutMs);
}

} // namespace ddelink_e2e
