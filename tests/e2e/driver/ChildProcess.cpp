/*
 * Starts a program, ties its life to the driver's and reports how it ended. The constructor builds
 * a quoted command line, opens the redirected output if asked, creates the process suspended, puts
 * it in the job and only then lets it run. The other methods all work on the process handle kept
 * from that start, and the destructor kills what is still running.
 */
#include "ChildProcess.h"

#include "Errors.h"

namespace e2e {
namespace {

UniqueHandle killOnCloseJob()
{
    // Made without security attributes, the job handle is not inherited, so a child cannot keep
    // the job open after the driver has gone.
    UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    // A job without the limit would not end anything, so it is dropped and the caller sees an
    // empty handle, as when creation fails.
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
        job.reset();
    return job;
}

UniqueHandle inheritableFile(const std::string& path, DWORD disposition)
{
    // TRUE makes the handle inheritable, which the child needs to use it as a standard handle.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return UniqueHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &sa, disposition, 0, nullptr));
}

} // namespace

std::string quoteArgument(const std::string& arg)
{
    // An empty argument still needs quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote: one backslash and a quote become three
        // backslashes and a quote. Before other characters they stay as they are.
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Doubled so that the last one does not escape the closing quote.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

ChildProcess::ChildProcess(const StartOptions& options) : job_(killOnCloseJob())
{
    std::string commandLine = quoteArgument(options.exe);
    for (const auto& arg : options.args) {
        commandLine += ' ';
        commandLine += quoteArgument(arg);
    }

    STARTUPINFOA si{};
    si.cb = sizeof si;
    UniqueHandle nul, output;
    // discardOutput wins when an output file is named as well.
    const bool ownHandles = options.discardOutput || !options.outputFile.empty();
    if (ownHandles) {
        nul = inheritableFile("NUL", OPEN_EXISTING);
        if (!nul)
            throw DriverError(lastErrorText("opening NUL"));
        if (!options.discardOutput) {
            output = inheritableFile(options.outputFile, CREATE_ALWAYS);
            if (!output)
                throw DriverError(lastErrorText("creating " + options.outputFile));
        }
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nul.get();
        si.hStdOutput = output ? output.get() : nul.get();
        // Sharing one handle means sharing one file position, so the two streams do not overwrite
        // each other.
        si.hStdError = si.hStdOutput;
    }
    PROCESS_INFORMATION pi{};
    const char* dir = options.workingDir.empty() ? nullptr : options.workingDir.c_str();
    // Suspended, so that the program is in the job before it can run code or start children
    // outside it. Handles are inherited only when redirected ones are passed.
    if (!CreateProcessA(options.exe.c_str(), commandLine.data(), nullptr, nullptr, ownHandles, CREATE_SUSPENDED,
                        nullptr, dir, &si, &pi))
        throw DriverError(lastErrorText("starting " + options.exe));
    process_ = UniqueHandle(pi.hProcess);
    UniqueHandle thread(pi.hThread);
    pid_ = pi.dwProcessId;
    threadId_ = pi.dwThreadId;
    // Without a job (refused by the system) the destructor still ends the process.
    if (job_ && !AssignProcessToJobObject(job_.get(), process_.get()))
        job_.reset();
    ResumeThread(thread.get());
}

ChildProcess::~ChildProcess()
{
    if (running())
        kill();
}

bool ChildProcess::running() const
{
    return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> ChildProcess::waitForExit(Ms timeout) const
{
    // Waiting first also keeps a running process's STILL_ACTIVE (259) from being taken for an exit
    // code.
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code))
        throw DriverError(lastErrorText("GetExitCodeProcess"));
    return code;
}

void ChildProcess::kill()
{
    TerminateProcess(process_.get(), 1);
    // TerminateProcess returns before the process has ended, so this waits for it, for 10 seconds
    // at the longest.
    WaitForSingleObject(process_.get(), 10000);
}

} // namespace e2e
