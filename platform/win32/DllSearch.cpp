#include "platform/win32/DllSearch.h"

#include "platform/win32/NewerCalls.h"

namespace platform::win32 {

void LimitDllSearch()
{
    constexpr DWORD kSystemFolderOnly = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32
    const NewerCalls& calls = Newer();
    if (calls.SetDefaultDllDirectories && calls.SetDefaultDllDirectories(kSystemFolderOnly))
        return;
    if (calls.SetDllDirectoryA)
        calls.SetDllDirectoryA("");
}

} // namespace platform::win32
