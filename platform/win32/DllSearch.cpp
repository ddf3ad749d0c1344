#include "platform/win32/DllSearch.h"

#include "platform/win32/NewerCalls.h"

namespace platform::win32 {

void LimitDllSearch()
{
    const NewerCalls& calls = Newer();
    if (calls.SetDefaultDllDirectories && calls.SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;
    if (calls.SetDllDirectoryA)
        calls.SetDllDirectoryA(""); // an empty folder: the current one leaves the search
}

} // namespace platform::win32
