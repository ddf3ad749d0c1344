#include <cstdlib>
#include <cstring>

#include "OldSystem.h"
#include "platform/win32/NewerCalls.h"

namespace oldsystem {
namespace {

std::vector<std::string>& Asked()
{
    static std::vector<std::string> asked;
    return asked;
}

std::vector<std::string>& DllDirectories()
{
    static std::vector<std::string> folders;
    return folders;
}

FARPROC Real(const char* dll, const char* name)
{
    const HMODULE module = ::GetModuleHandleA(dll);
    return module ? ::GetProcAddress(module, name) : nullptr;
}

// The system's own, watched: Wine takes an empty folder for none at all and keeps the current
// folder in the search, where Windows from XP SP1 on takes it out, so the call is what counts.
BOOL WINAPI WatchedSetDllDirectoryA(LPCSTR folder)
{
    DllDirectories().emplace_back(folder ? folder : "(null)");
    using Fn = BOOL(WINAPI*)(LPCSTR);
    const auto real = reinterpret_cast<Fn>(reinterpret_cast<void*>(Real("kernel32.dll", "SetDllDirectoryA")));
    return real ? real(folder) : FALSE;
}

} // namespace

std::string Name()
{
    const char* name = std::getenv("NW_OLD_SYSTEM");
    return name && *name ? name : "2000";
}

const std::vector<std::string>& AskedFor()
{
    return Asked();
}

const std::vector<std::string>& DllDirectoriesSet()
{
    return DllDirectories();
}

} // namespace oldsystem

FARPROC platform::win32::FindSystemCall(const char* dll, const char* name)
{
    using namespace oldsystem;
    Asked().emplace_back(name);
    const std::string system = Name();
    if (std::strcmp(name, "SetDllDirectoryA") == 0 && system != "2000")
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&WatchedSetDllDirectoryA));
    if ((std::strcmp(name, "SetDefaultDllDirectories") == 0 || std::strcmp(name, "NeedCurrentDirectoryForExePathA") == 0) &&
        system == "8")
        return Real(dll, name);
    return nullptr;
}
