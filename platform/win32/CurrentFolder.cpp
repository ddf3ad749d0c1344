#include "platform/win32/CurrentFolder.h"

#include <cwchar>

namespace platform::win32 {

ProgramFolderAsCurrent::ProgramFolderAsCurrent()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return; // none, or cut short
    wchar_t* const slash = std::wcsrchr(folder, L'\\');
    if (!slash)
        return;
    slash[1] = L'\0'; // the backslash kept: "C:\" is the root, "C:" the drive's current folder
    const DWORD previous = ::GetCurrentDirectoryW(MAX_PATH, previous_);
    if (previous == 0 || previous >= MAX_PATH)
        return; // it could not be restored
    changed_ = ::SetCurrentDirectoryW(folder) != FALSE;
}

ProgramFolderAsCurrent::~ProgramFolderAsCurrent()
{
    if (changed_)
        ::SetCurrentDirectoryW(previous_);
}

} // namespace platform::win32
