#pragma once
// The window-system seam: everything the platform needs from the OS's user interface.
// platform/win32 implements it on real windows; platform/testing on a virtual clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Geometry.h"

namespace platform {

class TForm;
class TLabel;
class TBevel;
class TStatusBar;
class TButton;
class TBitBtn;
class TImage;

// Message box flags; the values are the system's, checked in platform/win32/SystemValues.cpp.
enum : unsigned {
    kMbOk = 0x0,
    kMbIconError = 0x10,
};

// What changed on a platform object, for its native window to pick up.
enum class Change { Text, Enabled, Bounds, Visible, Font, Picture };

// How a form is to be shown.
enum class ShowState { Hidden, Normal, Maximized, Minimized };

// The native window of a form or a control. The platform object holds the truth; the native
// window re-reads what changed.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void Changed(Change what) = 0;
    // Forms only: makes the window appear in the given state, or hides it.
    virtual void Show(ShowState state) = 0;
    // Forms only: the outer size (frame and caption included).
    virtual TSize OuterSize() const = 0;
    virtual void Activate() = 0;
};

using TimerId = uintptr_t;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Runs the message loop until done() holds (checked before waiting and after every
    // message) or the quit message arrives; returns true when it ended on the quit message.
    // Waits, never polls. Loops nest: a handler may run one (a modal window).
    virtual bool RunLoop(const std::function<bool()>& done) = 0;
    virtual void PostQuit() = 0;
    // Runs fn later from the loop, after the messages already queued.
    virtual void Post(std::function<void()> fn) = 0;

    // Starts a periodic timer; 0 when the system has none left.
    virtual TimerId StartTimer(unsigned intervalMs, std::function<void()> onTick) = 0;
    virtual void StopTimer(TimerId id) = 0;

    // A modal system message box owned by the application-level window; returns its result.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    virtual void ReleaseCapture() = 0;

    virtual TSize ScreenSize() const = 0;
    // Whether a byte starts a double-byte character in the ANSI code page.
    virtual bool IsLeadByte(unsigned char byte) const = 0;
    // The system's text height, in pixels, of a layout's font designed at 13 pixels.
    virtual int TextHeight(const std::string& fontName, int charHeight) const = 0;
    // The system's pixels per inch, to which fonts are scaled from the layouts' 96.
    virtual int Dpi() const = 0;

    // The stored layout of a form, by the form's name; throws ELayoutError when missing.
    virtual std::string LoadLayout(const std::string& formName) const = 0;

    virtual std::unique_ptr<NativeWindow> CreateFormWindow(TForm& form) = 0;
    // The window of each kind of control, on its form's window.
    virtual std::unique_ptr<NativeWindow> CreateControlWindow(TLabel& label, TForm& parent) = 0;
    virtual std::unique_ptr<NativeWindow> CreateControlWindow(TBevel& bevel, TForm& parent) = 0;
    virtual std::unique_ptr<NativeWindow> CreateControlWindow(TStatusBar& bar, TForm& parent) = 0;
    virtual std::unique_ptr<NativeWindow> CreateControlWindow(TButton& button, TForm& parent) = 0;
    virtual std::unique_ptr<NativeWindow> CreateControlWindow(TBitBtn& button, TForm& parent) = 0;
    virtual std::unique_ptr<NativeWindow> CreateControlWindow(TImage& image, TForm& parent) = 0;
    // The program's form that is active now, or null.
    virtual TForm* ActiveForm() const = 0;

    // The title of the application-level window (task bar entry, error box caption).
    virtual void TitleChanged(const std::string& title) = 0;
    // Minimises the application as a whole (nothing of the program visible but its task bar
    // entry); onRestore runs once, when the user first restores it.
    virtual void MinimizeApplication(std::function<void()> onRestore) = 0;
};

} // namespace platform
