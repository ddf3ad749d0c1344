#pragma once
// The system window of a form: a top-level window of the platform's class, owned by the
// application-level window, created hidden, with a client area of exactly the form's size.
#include <vector>

#include "platform/Graphics.h"
#include "platform/win32/Colors.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Icons.h"
#include "platform/win32/SystemCallbacks.h"
#include "platform/win32/Win32Window.h"

namespace platform {
class TForm;
}

namespace platform::win32 {

class ControlWindow;
class Win32WindowSystem;

class FormWindow : public Win32Window {
public:
    FormWindow(Win32WindowSystem& ws, TForm& form);
    ~FormWindow() override;

    void Changed(Change what) override;
    void Show(ShowState state) override;
    TSize OuterSize() const override;
    void Activate() override;
    HWND Handle() const override { return hwnd_.Get(); }

    TForm& Form() const { return form_; }
    Win32WindowSystem& System() const { return ws_; }
    // The form font, for the controls that use it.
    HFONT Font() const { return font_.Get(); }
    const ColorBrush& Background() const { return background_; }

    // Controls register their windows here; the form hands them their messages.
    int Add(ControlWindow* control);
    void Remove(ControlWindow* control);
    // A control that may hold the focus is being disabled or hidden.
    void Releasing(HWND control);
    // A focused button is the one Enter presses, and a focused push button looks it; with
    // no button focused the Default button is.
    void ShowDefault(HWND focusedButton);

    // The form's keys, taken before the focused window sees them: Tab and Shift+Tab move
    // through the enabled tab stops in tab order, Enter presses the focused or the default
    // button, Esc does nothing (no form has a cancel button). True when the key was taken.
    bool DialogKey(const MSG& msg);

    // The window procedure of the form class.
    static WNDPROC Procedure();
    DeferredFailure& Failures() const;

private:
    LRESULT Message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    ControlWindow* Find(HWND hwnd) const;
    void FitClientArea();
    void DpiChanged(int dpi, const RECT* suggested);
    void LoadIcons();
    std::vector<ControlWindow*> TabStops() const;
    void MoveFocus(bool backward);
    void PressButton();
    void RestoreFocus();

    Win32WindowSystem& ws_;
    TForm& form_;
    ColorBrush background_;
    UniqueFont font_;
    IconPair icons_;
    std::vector<ControlWindow*> controls_;
    int nextId_ = 100;
    int dpi_ = kDesignDpi; // of the monitor the window is on
    HWND focus_ = nullptr; // the control to focus when the form is next activated
    UniqueWindow hwnd_;    // last, so it goes first
};

} // namespace platform::win32
