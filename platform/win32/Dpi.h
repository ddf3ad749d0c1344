#pragma once
// Pixels per inch, kept per window. Per-monitor DPI came with Windows 8.1 and 10; its calls are
// looked up at run time (NewerCalls.h), so that one program runs on older systems too, where
// the system's DPI is the only one.
#include "platform/win32/Win32.h"

namespace platform::win32::dpi {

// The system's DPI: that of the primary screen when the program started.
int System();
// The DPI of the monitor a window is on; the system's where the system cannot tell.
int ForWindow(HWND hwnd);
// A system metric (icon sizes) at a DPI; the system's own where it has no metrics per DPI.
int SystemMetric(int index, int dpi);

} // namespace platform::win32::dpi
