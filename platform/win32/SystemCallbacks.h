#pragma once
// The program's code that the system calls: window procedures and the DDE library's callback.
// An exception that unwound through the system's frames would end the process, so each runs
// its body through CalledBySystem, which keeps the failure for the loop that dispatched the
// call; the loop raises it again once the system's frames are behind it. Each body runs inside
// an exception frame of the program's own: a system may drop an exception raised in its
// callbacks before a filter sees it, and the conditional moves performed on a CPU that lacks
// them (ConditionalMoveTraps.h) must see theirs there first.
#include <exception>
#include <utility>

#include "platform/win32/ConditionalMoveTraps.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

class DeferredFailure {
public:
    // The first failure is kept; those that follow before it is raised are its consequences.
    void Keep(std::exception_ptr failure) noexcept
    {
        if (!kept_)
            kept_ = std::move(failure);
    }
    void RaiseKept()
    {
        if (kept_)
            std::rethrow_exception(std::exchange(kept_, nullptr));
    }

private:
    std::exception_ptr kept_;
};

// What body returns, or onFailure once its failure is kept.
template <class Result, class Body>
Result CalledBySystem(DeferredFailure& failures, Result onFailure, Body&& body) noexcept
{
    [[maybe_unused]] const OwnExceptionFrame frame; // a no-op type on x86_64
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        failures.Keep(std::current_exception());
        return onFailure;
    }
}

// The window procedure of a class whose windows carry their object: CreateWindowEx's last
// argument, kept in GWLP_USERDATA from WM_NCCREATE until the object clears it. Messages
// outside that time get the system's default handling.
template <class Object, LRESULT (Object::*Message)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lp);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Object*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcA(hwnd, msg, wp, lp);
    return CalledBySystem(self->Failures(), LRESULT{0}, [&] { return (self->*Message)(hwnd, msg, wp, lp); });
}

} // namespace platform::win32
