// The wide folder calls of the system the test links (OldSystem.h): on 95, 98 and ME stubs
// that fail as theirs do, elsewhere the real ones.
#include "OldSystem.h"
#include "platform/win32/WideFolderCalls.h"

namespace oldsystem {
namespace {

std::vector<std::string>& Made()
{
    static std::vector<std::string> made;
    return made;
}

// Whether the call is a stub here; if so it has failed as one.
bool Stubbed(const char* name)
{
    Made().emplace_back(name);
    if (!Current().wideFolderStubs)
        return false;
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return true;
}

} // namespace

const std::vector<std::string>& WideCallsMade()
{
    return Made();
}

} // namespace oldsystem

namespace platform::win32::wide {

DWORD ProgramFileName(wchar_t* name, DWORD size)
{
    return oldsystem::Stubbed("GetModuleFileNameW") ? 0 : ::GetModuleFileNameW(nullptr, name, size);
}

DWORD CurrentFolder(DWORD size, wchar_t* folder)
{
    return oldsystem::Stubbed("GetCurrentDirectoryW") ? 0 : ::GetCurrentDirectoryW(size, folder);
}

bool MakeCurrentFolder(const wchar_t* folder)
{
    return !oldsystem::Stubbed("SetCurrentDirectoryW") && ::SetCurrentDirectoryW(folder) != FALSE;
}

} // namespace platform::win32::wide
