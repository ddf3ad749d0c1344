#pragma once
// The window-system seam on real windows: one GUI thread, GetMessage loops, SetTimer timers
// and posted work on the application-level window, forms and controls as system windows.
// Everything is called on the thread that made it.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Icons.h"
#include "platform/win32/SystemCallbacks.h"

namespace platform::win32 {

class FormWindow;

class Win32WindowSystem : public WindowSystem {
public:
    // Resources (layouts, icons, pictures) are read from the module `instance`.
    explicit Win32WindowSystem(HINSTANCE instance);
    ~Win32WindowSystem() override;
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    // WindowSystem
    bool RunLoop(const std::function<bool()>& done) override;
    void PostQuit() override;
    void Post(std::function<void()> fn) override;
    TimerId StartTimer(unsigned intervalMs, std::function<void()> onTick) override;
    void StopTimer(TimerId id) override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void ReleaseCapture() override;
    TSize ScreenSize() const override;
    bool IsLeadByte(unsigned char byte) const override;
    int TextHeight(const std::string& fontName, int charHeight) const override;
    int Dpi() const override;
    std::string LoadLayout(const std::string& formName) const override;
    std::unique_ptr<NativeWindow> CreateFormWindow(TForm& form) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TLabel& label, TForm& parent) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TBevel& bevel, TForm& parent) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TStatusBar& bar, TForm& parent) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TButton& button, TForm& parent) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TBitBtn& button, TForm& parent) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TImage& image, TForm& parent) override;
    TForm* ActiveForm() const override;
    void TitleChanged(const std::string& title) override;
    void MinimizeApplication(std::function<void()> onRestore) override;

    // The hidden application-level window: title and icon of the program, owner of its
    // forms and message boxes, target of its timers and posted work.
    HWND ApplicationWindow() const { return appWindow_.Get(); }
    HINSTANCE Instance() const { return instance_; }
    const Fonts& FontFaces() const { return fonts_; }
    // What runs when the session ends (log-off, shut-down) while the program runs; it is
    // expected not to return.
    void SetOnEndSession(std::function<void()> fn) { onEndSession_ = std::move(fn); }

    // For the native windows.
    const char* FormClassName() const;
    void Register(FormWindow* form) { forms_.push_back(form); }
    void Unregister(FormWindow* form);
    FormWindow* FindForm(HWND hwnd) const;
    // Where the program's code that the system calls keeps its failure for the loop.
    DeferredFailure& Failures() { return failures_; }

private:
    LRESULT AppMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    UniqueWindow MakeApplicationWindow();
    bool PreTranslate(const MSG& msg);
    FormWindow* FormHolding(HWND hwnd) const;
    using Timers = std::vector<std::pair<TimerId, std::function<void()>>>;
    Timers::iterator FindTimer(TimerId id);
    void Tick(TimerId id);
    void RunPosted();
    void Restore();

    HINSTANCE instance_;
    std::unique_ptr<WindowClass> appClass_, formClass_;
    IconPair icons_;
    std::string title_;
    UniqueWindow appWindow_;
    UniqueWindow entryWindow_; // the task-bar entry of a program started minimised
    std::deque<std::function<void()>> posted_;
    // The few running timers, searched in turn (a tree's code would be the C++ runtime's, built
    // for the Pentium Pro, at every start and stop).
    Timers timers_;
    TimerId nextTimer_ = 1;
    std::function<void()> onRestore_;
    std::function<void()> onEndSession_;
    std::vector<FormWindow*> forms_;
    DeferredFailure failures_;
    Fonts fonts_;
};

} // namespace platform::win32
