#pragma once
// The system headers as the backend uses them.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <commctrl.h>

// The window-system seam has a MessageBox of its own; the system's is called as MessageBoxA.
#undef MessageBox
