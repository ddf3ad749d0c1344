// Prints what a running program holds, found by the file name of its exe (exactly one may
// run in this Wine prefix or Windows session):
//   handle_count nestwatch.exe
//   pid=<n> handles=<n> windows=<n> gdi=<n> user=<n>
// handles: its kernel handles, from the system's handle list (Wine's GetProcessHandleCount
//          is a stub that reports 0, its handle list is real);
// windows: its windows, top-level and child;
// gdi, user: GetGuiResources (a stub under Wine 8 that reports 0).
// Exit code 1 when none or several run, or the process cannot be looked at.
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

DWORD FindProcess(const char* exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD pid = 0;
    int found = 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (_stricmp(entry.szExeFile, exeName) == 0)
            pid = entry.th32ProcessID, ++found;
    CloseHandle(snapshot);
    if (found != 1)
        std::fprintf(stderr, "handle_count: %d processes named %s\n", found, exeName);
    return found == 1 ? pid : 0;
}

// -1 when the list cannot be had.
long KernelHandles(DWORD pid)
{
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status = NtQuerySystemInformation(SystemHandleInformation, buffer.data(),
                                                         static_cast<ULONG>(buffer.size()), &needed);
        if (status == static_cast<NTSTATUS>(0xC0000004L)) { // STATUS_INFO_LENGTH_MISMATCH
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
            continue;
        }
        if (status != 0)
            return -1;
        const auto* list = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
        long count = 0;
        for (ULONG i = 0; i < list->Count; ++i)
            count += list->Handle[i].OwnerPid == pid;
        return count;
    }
}

struct WindowCount {
    DWORD pid;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM param)
{
    ++reinterpret_cast<WindowCount*>(param)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM param)
{
    auto* windows = reinterpret_cast<WindowCount*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == windows->pid) {
        ++windows->count;
        EnumChildWindows(hwnd, CountChild, param);
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: handle_count EXE-NAME\n");
        return 2;
    }
    const DWORD pid = FindProcess(argv[1]);
    if (!pid)
        return 1;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!process) {
        std::fprintf(stderr, "handle_count: cannot open process %lu (error %lu)\n", pid, GetLastError());
        return 1;
    }
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(process, GR_USEROBJECTS);
    CloseHandle(process);
    const long handles = KernelHandles(pid);
    WindowCount windows{pid, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    if (handles < 0) {
        std::fprintf(stderr, "handle_count: the system's handle list cannot be read\n");
        return 1;
    }
    std::printf("pid=%lu handles=%ld windows=%ld gdi=%lu user=%lu\n", pid, handles, windows.count, gdi, user);
    return 0;
}
