/*
 * Finds processes by walking a system snapshot, and ends one by its id. A listed process may be
 * gone or closed to the caller by the time it is opened: the listing then keeps it with an empty
 * image, and terminateProcess returns without doing anything.
 */
#include "Processes.h"

#include <tlhelp32.h>

#include "Handles.h"
#include "Text.h"

namespace e2e {

std::vector<RunningProcess> processesNamed(const std::string& fileName)
{
    std::vector<RunningProcess> found;
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return found;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        if (!equalsIgnoringCase(entry.szExeFile, fileName))
            continue;
        RunningProcess p{entry.th32ProcessID, {}};
        UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (process) {
            char path[MAX_PATH] = {};
            DWORD size = MAX_PATH;
            // The size goes in as the buffer's capacity and comes back as the path's length
            // without its terminator.
            if (::QueryFullProcessImageNameA(process.get(), 0, path, &size))
                p.image.assign(path, size);
        }
        found.push_back(p);
    }
    return found;
}

void terminateProcess(DWORD pid)
{
    UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process)
        return;
    ::TerminateProcess(process.get(), 1);
    ::WaitForSingleObject(process.get(), 10000);
}

} // namespace e2e
