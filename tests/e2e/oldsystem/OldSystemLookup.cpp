#include <cstdlib>
#include <cstring>
#include <stdexcept>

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

// name, SetDllDirectoryA, Windows 8's calls, wide stubs, version (major, minor, NT)
const System kSystems[] = {
    {"2000", false, false, false, 0, 0, true},  {"XP-SP3", true, false, false, 0, 0, true},
    {"8", true, true, false, 0, 0, true},       {"NT4", false, false, false, 4, 0, true},
    {"95", false, false, true, 4, 0, false},    {"98", false, false, true, 4, 10, false},
    {"ME", false, false, true, 4, 90, false},
};

} // namespace

const System& Current()
{
    static const System& system = [] () -> const System& {
        const char* name = std::getenv("NW_OLD_SYSTEM");
        const std::string wanted = name && *name ? name : "2000";
        for (const System& s : kSystems)
            if (s.name == wanted)
                return s;
        throw std::invalid_argument("NW_OLD_SYSTEM names no system this test knows: " + wanted);
    }();
    return system;
}

const std::string& Name()
{
    return Current().name;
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
    const System& system = Current();
    if (std::strcmp(name, "SetDllDirectoryA") == 0 && system.setDllDirectory)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&WatchedSetDllDirectoryA));
    if ((std::strcmp(name, "SetDefaultDllDirectories") == 0 || std::strcmp(name, "NeedCurrentDirectoryForExePathA") == 0) &&
        system.windows8Calls)
        return Real(dll, name);
    // Not newer: every system has it.
    if (std::strcmp(name, "EnumThreadWindows") == 0)
        return Real(dll, name);
    return nullptr;
}
