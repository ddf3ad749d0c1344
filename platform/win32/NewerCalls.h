#pragma once
// The calls that only newer systems have, looked up once at run time here and nowhere else:
// the program imports nothing that Windows 95 OSR2 and NT 4.0 lack (XP x64 for the 64-bit
// build), so the system loader starts it on every Windows from there on. Each is null where the system lacks
// it, and its caller does what such a system needs without it.
#include "platform/win32/Win32.h"

namespace platform::win32 {

// Each of the type the system's headers declare: decltype reads the declaration and refers
// to nothing, so the program imports none of them.
struct NewerCalls {
    // USER32, Windows 10 1607: the DPI of each window and the metrics at a DPI. Without them
    // every window is at the system's DPI, which is the only one such a system has.
    decltype(&::GetDpiForWindow) GetDpiForWindow = nullptr;
    decltype(&::GetThreadDpiAwarenessContext) GetThreadDpiAwarenessContext = nullptr;
    decltype(&::GetAwarenessFromDpiAwarenessContext) GetAwarenessFromDpiAwarenessContext = nullptr;
    decltype(&::GetSystemMetricsForDpi) GetSystemMetricsForDpi = nullptr;
    // KERNEL32: Windows 8 (7 and Vista with an update), and XP SP1: which folders later
    // loads of DLLs search. Without both, the system's own order stands.
    decltype(&::SetDefaultDllDirectories) SetDefaultDllDirectories = nullptr;
    decltype(&::SetDllDirectoryA) SetDllDirectoryA = nullptr;
    // KERNEL32, Server 2003 and Vista: whether a program search takes in the current folder.
    // Systems with it also honour NoDefaultCurrentDirectoryInExePath; without it (95 to ME,
    // NT 4.0, 2000, XP) the program's own folder is made the current one while a program is
    // started.
    decltype(&::NeedCurrentDirectoryForExePathA) NeedCurrentDirectoryForExePathA = nullptr;
    // USER32: not newer (95 and NT 3.1 export it), looked up with the others all the same: the
    // look-up finds it on every system and does no harm. Only Wine's DDEML needs it (a failed
    // link's window; Win32Ddeml).
    decltype(&::EnumThreadWindows) EnumThreadWindows = nullptr;
};

// Looked up at the first use, then kept for the process.
const NewerCalls& Newer();

// The system's export of a DLL the process has loaded, or null. Alone in its own file, so that
// a test can link a system that lacks the newer calls in its place.
FARPROC FindSystemCall(const char* dll, const char* name);

} // namespace platform::win32
