#include "platform/win32/Dpi.h"

#include "platform/Graphics.h"
#include "platform/win32/Handles.h"
#include "platform/win32/NewerCalls.h"

namespace platform::win32::dpi {

// Only per monitor may a window's DPI differ from the system's. A program that declares no
// awareness, or the system's alone, is drawn at the system's DPI by the system.
bool PerMonitor()
{
    const NewerCalls& c = Newer();
    if (!c.GetThreadDpiAwarenessContext || !c.GetAwarenessFromDpiAwarenessContext)
        return false;
    return c.GetAwarenessFromDpiAwarenessContext(c.GetThreadDpiAwarenessContext()) == DPI_AWARENESS_PER_MONITOR_AWARE;
}

// The screen's LOGPIXELSY, which the system's fonts are made at.
int System()
{
    const ScreenDc screen = OpenScreenDc();
    const int dpi = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : kDesignDpi;
}

int ForWindow(HWND hwnd)
{
    if (hwnd && Newer().GetDpiForWindow && PerMonitor())
        if (const UINT dpi = Newer().GetDpiForWindow(hwnd); dpi > 0)
            return static_cast<int>(dpi);
    return System();
}

int SystemMetric(int index, int dpi)
{
    if (Newer().GetSystemMetricsForDpi)
        return Newer().GetSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    return ::GetSystemMetrics(index);
}

} // namespace platform::win32::dpi
