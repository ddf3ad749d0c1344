#pragma once
// What the backend's native windows have in common: the system window behind them.
#include "platform/WindowSystem.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

class Win32Window : public NativeWindow {
public:
    virtual HWND Handle() const = 0;
};

// The system window of a platform object's native window, or null when it has none.
inline HWND HandleOf(const NativeWindow* native)
{
    auto* window = dynamic_cast<const Win32Window*>(native);
    return window ? window->Handle() : nullptr;
}

} // namespace platform::win32
