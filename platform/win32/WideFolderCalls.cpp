/*
 * Forwards each call to its wide-character system function; sizes count wchar_t, not bytes.
 */
#include "platform/win32/WideFolderCalls.h"

namespace platform::win32::wide {

DWORD ProgramFileName(wchar_t* name, DWORD size)
{
    // A result equal to size means the path was cut short.
    return ::GetModuleFileNameW(nullptr, name, size);
}

DWORD CurrentFolder(DWORD size, wchar_t* folder)
{
    return ::GetCurrentDirectoryW(size, folder);
}

bool MakeCurrentFolder(const wchar_t* folder)
{
    return ::SetCurrentDirectoryW(folder) != FALSE;
}

} // namespace platform::win32::wide
