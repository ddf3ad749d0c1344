#pragma once
// Owners of system handles: each frees its handle once, when it goes.
#include <utility>

#include "platform/win32/Win32.h"

namespace platform::win32 {

template <class H, class Free>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    H Release() { return std::exchange(handle_, nullptr); }
    void Reset(H handle = nullptr)
    {
        if (handle_)
            Free{}(handle_);
        handle_ = handle;
    }

private:
    H handle_ = nullptr;
};

struct DestroyWindowFree {
    void operator()(HWND h) const { ::DestroyWindow(h); }
};
struct DeleteObjectFree {
    void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct DestroyIconFree {
    void operator()(HICON h) const { ::DestroyIcon(h); }
};
struct DeleteDcFree {
    void operator()(HDC h) const { ::DeleteDC(h); }
};

using UniqueWindow = UniqueHandle<HWND, DestroyWindowFree>;
using UniqueFont = UniqueHandle<HFONT, DeleteObjectFree>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObjectFree>;
using UniqueBrush = UniqueHandle<HBRUSH, DeleteObjectFree>;
using UniqueIcon = UniqueHandle<HICON, DestroyIconFree>;
using MemoryDc = UniqueHandle<HDC, DeleteDcFree>;

// The screen's device context, for measuring.
class ScreenDc {
public:
    ScreenDc() : dc_(::GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (dc_)
            ::ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
    ~Selection() { ::SelectObject(dc_, previous_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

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
