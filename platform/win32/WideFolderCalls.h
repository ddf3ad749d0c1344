#pragma once
// The wide-character calls of the program's file name and the current folder. Windows 95, 98
// and ME export them only as stubs that fail with ERROR_CALL_NOT_IMPLEMENTED, where the ANSI
// ones work. Alone in their own file (WideFolderCalls.cpp), so that a test can link such a
// system's in their place.
#include "platform/win32/Win32.h"

namespace platform::win32::wide {

DWORD ProgramFileName(wchar_t* name, DWORD size);        // GetModuleFileNameW of the exe
DWORD CurrentFolder(DWORD size, wchar_t* folder);        // GetCurrentDirectoryW
bool MakeCurrentFolder(const wchar_t* folder);           // SetCurrentDirectoryW

} // namespace platform::win32::wide
