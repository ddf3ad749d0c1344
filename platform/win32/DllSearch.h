#pragma once
// Where the DLLs that the system's own libraries load on demand are searched for.
namespace platform::win32 {

// From the system folder only, never the program's or the current folder (Windows 8, and 7 or
// Vista with the update); where the system lacks that, at least not the current folder (XP SP1
// on); older systems (95 to ME, NT 4.0, 2000, XP before SP1) keep their own order.
void LimitDllSearch();

} // namespace platform::win32
