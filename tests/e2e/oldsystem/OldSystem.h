#pragma once
// A system older than some of the program's newer calls, linked in place of the system's own
// look-up (OldSystemLookup.cpp) and wide folder calls (OldSystemWideCalls.cpp), named by
// NW_OLD_SYSTEM:
//   "2000"   Windows 2000 SP4 (the default): none of the newer calls;
//   "XP-SP3" Windows XP SP3: SetDllDirectoryA alone;
//   "8"      Windows 8: SetDefaultDllDirectories and NeedCurrentDirectoryForExePathA as well,
//            none of the DPI calls;
//   "NT4"    Windows NT 4.0 SP6: none of them;
//   "95", "98", "ME": none of them, and the wide calls of the program's file name and the
//            current folder are stubs that fail with ERROR_CALL_NOT_IMPLEMENTED.
// The calls such a system has are the real ones. For 95 to NT 4.0 the run's prefix has Wine
// report that Windows (HKCU\Software\Wine, Version).
#include <string>
#include <vector>

namespace oldsystem {

struct System {
    std::string name;
    bool setDllDirectory;   // SetDllDirectoryA, XP SP1 on
    bool windows8Calls;     // SetDefaultDllDirectories and NeedCurrentDirectoryForExePathA
    bool wideFolderStubs;   // 95, 98, ME
    // What GetVersionExA tells on it, where the run's prefix has Wine report it (0: not set).
    unsigned major, minor;
    bool nt;
};

const System& Current();
const std::string& Name();
// Every function the program looked up, in order.
const std::vector<std::string>& AskedFor();
// The folders the program handed to SetDllDirectoryA, in order.
const std::vector<std::string>& DllDirectoriesSet();
// The wide folder calls the program made, in order.
const std::vector<std::string>& WideCallsMade();

} // namespace oldsystem
