#pragma once
// A system older than some of the program's newer calls, linked in place of the system's own
// look-up, named by NW_OLD_SYSTEM:
//   "2000"   Windows 2000 SP4 (the default): none of them;
//   "XP-SP3" Windows XP SP3: SetDllDirectoryA alone;
//   "8"      Windows 8: SetDefaultDllDirectories and NeedCurrentDirectoryForExePathA as well,
//            none of the DPI calls.
// The calls such a system has are the real ones.
#include <string>
#include <vector>

namespace oldsystem {

std::string Name();
// Every function the program looked up, in order.
const std::vector<std::string>& AskedFor();
// The folders the program handed to SetDllDirectoryA, in order.
const std::vector<std::string>& DllDirectoriesSet();

} // namespace oldsystem
