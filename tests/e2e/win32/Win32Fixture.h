#pragma once
// The real backend with an application object and the two probe forms, one set per test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ProbeForms.h"
#include "platform/Application.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Window.h"
#include "platform/win32/Win32WindowSystem.h"

class Win32Fixture : public ::testing::Test {
public:
    static constexpr const char* kTitle = "Nestwatch Probe";

    void SetUp() override;
    void TearDown() override;

    // Runs the real loop until done() holds or the deadline passes; false on the deadline.
    bool RunUntil(const std::function<bool()>& done, unsigned deadlineMs = 10000);
    // Lets the loop take everything queued so far (posted keys included).
    void Settle();
    // Posts a key press to the window with the focus, as the keyboard would deliver it.
    void PressKey(WPARAM key);

    static HWND Hwnd(const platform::TForm* form) { return platform::win32::HandleOf(form->Native()); }
    static HWND Hwnd(const platform::TControl* control) { return platform::win32::HandleOf(control->Native()); }
    static std::string Text(HWND hwnd);
    static std::string ClassOf(HWND hwnd);
    static LONG_PTR Style(HWND hwnd) { return ::GetWindowLongPtrA(hwnd, GWL_STYLE); }
    static LONG_PTR ExStyle(HWND hwnd) { return ::GetWindowLongPtrA(hwnd, GWL_EXSTYLE); }
    // A child's bounds in its parent's client coordinates.
    static RECT BoundsInParent(HWND child);

    std::unique_ptr<platform::win32::Win32WindowSystem> ws;
    TfrmProbe* probe = nullptr;
    TfrmProbeBox* box = nullptr;
};
