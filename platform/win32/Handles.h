#pragma once
// Owners of system handles: each frees its handle once, when it goes.
#include "platform/Owned.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

// The policies of the backend's handles (platform/Owned.h).
struct WindowPolicy {
    using Handle = HWND;
    void Free(HWND h) const { ::DestroyWindow(h); }
};
template <class H>
struct GdiObjectPolicy {
    using Handle = H;
    void Free(H h) const { ::DeleteObject(h); }
};
struct IconPolicy {
    using Handle = HICON;
    void Free(HICON h) const { ::DestroyIcon(h); }
};
struct MemoryDcPolicy {
    using Handle = HDC;
    void Free(HDC h) const { ::DeleteDC(h); }
};
struct ScreenDcPolicy {
    using Handle = HDC;
    void Free(HDC h) const { ::ReleaseDC(nullptr, h); }
};
// The handle is the object that was selected before; freeing selects it again.
struct SelectionPolicy {
    using Handle = HGDIOBJ;
    HDC dc = nullptr;
    void Free(HGDIOBJ previous) const { ::SelectObject(dc, previous); }
};

using UniqueWindow = Owned<WindowPolicy>;
using UniqueFont = Owned<GdiObjectPolicy<HFONT>>;
using UniqueBitmap = Owned<GdiObjectPolicy<HBITMAP>>;
using UniqueBrush = Owned<GdiObjectPolicy<HBRUSH>>;
using UniqueIcon = Owned<IconPolicy>;
using MemoryDc = Owned<MemoryDcPolicy>;
using ScreenDc = Owned<ScreenDcPolicy>;
using Selection = Owned<SelectionPolicy>;

// The screen's device context, for measuring.
inline ScreenDc OpenScreenDc()
{
    return ScreenDc(::GetDC(nullptr));
}

// Selects an object into a device context until the selection goes.
inline Selection Select(HDC dc, HGDIOBJ object)
{
    return Selection({dc}, ::SelectObject(dc, object));
}

// A registered window class, unregistered when it goes (after its windows).
class WindowClass {
public:
    WindowClass(HINSTANCE instance, const WNDCLASSEXA& wc);
    ~WindowClass();
    WindowClass(const WindowClass&) = delete;
    WindowClass& operator=(const WindowClass&) = delete;
    const char* Name() const { return name_; }

private:
    HINSTANCE instance_;
    const char* name_;
};

} // namespace platform::win32
