// The line format is described in Log.h.
#include "Log.h"

#include <cstdio>
#include <stdexcept>

namespace vivarium {
namespace {

// 100-ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t unixEpochTicks = 116444736000000000ull;

// The precise clock exists from Windows 8 on; older systems get the coarse one.
void(WINAPI* preciseClock())(LPFILETIME)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC proc = kernel ? GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    if (!proc)
        return &GetSystemTimeAsFileTime;
    return reinterpret_cast<void(WINAPI*)(LPFILETIME)>(reinterpret_cast<void (*)()>(proc));
}

} // namespace

Log::Log(const std::string& logPath) : clock_(preciseClock())
{
    if (logPath.empty())
        return;
    // Append-only access makes every write land at the end, even with
    // another writer; the share flags let tests read the file while we run.
    file_ = CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open log file " + logPath + " (error " + std::to_string(GetLastError()) + ")");
}

Log::~Log()
{
    if (file_ != INVALID_HANDLE_VALUE)
        CloseHandle(file_);
}

std::uint64_t Log::nowMs() const
{
    FILETIME ft;
    clock_(&ft);
    std::uint64_t ticks = (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return (ticks - unixEpochTicks) / 10000;
}

void Log::event(std::string_view text)
{
    std::string line = std::to_string(nowMs());
    line += ' ';
    line += text;
    line += '\n';

    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);

    if (file_ != INVALID_HANDLE_VALUE) {
        // Unbuffered: the line is in the file, for readers, once this returns.
        const char* p = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
            DWORD written = 0;
            if (!WriteFile(file_, p, chunk, &written, nullptr) || written == 0)
                break;
            p += written;
            left -= written;
        }
    }
}

} // namespace vivarium
