#include "platform/win32/Dpi.h"

#include "platform/win32/Handles.h"

namespace platform::win32::dpi {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetThreadDpiAwarenessContextFn = HANDLE(WINAPI*)();
using GetAwarenessFromDpiAwarenessContextFn = int(WINAPI*)(HANDLE);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// USER32's newer entry points, or null where the system lacks them. Read once, never written.
struct Calls {
    GetDpiForWindowFn getDpiForWindow = nullptr;
    GetThreadDpiAwarenessContextFn getThreadDpiAwarenessContext = nullptr;
    GetAwarenessFromDpiAwarenessContextFn getAwarenessFromDpiAwarenessContext = nullptr;
    GetSystemMetricsForDpiFn getSystemMetricsForDpi = nullptr;
};

template <class Fn>
Fn Find(HMODULE user32, const char* name)
{
    // The cast through void* is the usual way from FARPROC to a typed pointer.
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

const Calls& Dynamic()
{
    static const Calls calls = [] {
        const HMODULE user32 = ::GetModuleHandleA("user32.dll");
        Calls c;
        c.getDpiForWindow = Find<GetDpiForWindowFn>(user32, "GetDpiForWindow");
        c.getThreadDpiAwarenessContext = Find<GetThreadDpiAwarenessContextFn>(user32, "GetThreadDpiAwarenessContext");
        c.getAwarenessFromDpiAwarenessContext =
            Find<GetAwarenessFromDpiAwarenessContextFn>(user32, "GetAwarenessFromDpiAwarenessContext");
        c.getSystemMetricsForDpi = Find<GetSystemMetricsForDpiFn>(user32, "GetSystemMetricsForDpi");
        return c;
    }();
    return calls;
}

} // namespace

// Per monitor (1 is system-aware, 0 unaware): only then may a window's DPI differ from the
// system's. A program that declares no awareness is drawn at the system's DPI by the system.
bool PerMonitor()
{
    const Calls& c = Dynamic();
    if (!c.getThreadDpiAwarenessContext || !c.getAwarenessFromDpiAwarenessContext)
        return false;
    return c.getAwarenessFromDpiAwarenessContext(c.getThreadDpiAwarenessContext()) == 2;
}

// The screen's LOGPIXELSY, which the system's fonts are made at.
int System()
{
    ScreenDc screen;
    const int dpi = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
    return dpi > 0 ? dpi : kDesign;
}

int ForWindow(HWND hwnd)
{
    if (hwnd && Dynamic().getDpiForWindow && PerMonitor())
        if (const UINT dpi = Dynamic().getDpiForWindow(hwnd); dpi > 0)
            return static_cast<int>(dpi);
    return System();
}

int SystemMetric(int index, int dpi)
{
    if (Dynamic().getSystemMetricsForDpi)
        return Dynamic().getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    return ::GetSystemMetrics(index);
}

} // namespace platform::win32::dpi
