#pragma once
// The test backend of the window system: a virtual clock on which timers, posted messages and
// scheduled user actions run in time order, nested loops included. Nothing is drawn; message
// boxes are recorded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/WindowSystem.h"

namespace platform::testing {

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    unsigned flags = 0;
    uint64_t time = 0;
};

class VirtualWindow;

// A native window as it went: whose it was and whether it was still on the screen.
struct DestroyedWindow {
    std::string name; // the form's or the control's
    bool form = false;
    bool shown = false;
};

class VirtualWindowSystem : public WindowSystem {
public:
    VirtualWindowSystem();
    ~VirtualWindowSystem() override;

    // The clock, in milliseconds since the backend was made.
    uint64_t Now() const { return now_; }
    // Runs every event due within the next ms milliseconds, in order, and moves the clock.
    void Advance(uint64_t ms);
    // Lets time pass with nothing dispatched, as a thread blocked in a system call.
    void AdvanceWithoutDispatch(uint64_t ms) { now_ += ms; }
    // Schedules an action (a user's click, a server going away) at an absolute time.
    void At(uint64_t time, std::function<void()> action);
    void After(uint64_t ms, std::function<void()> action) { At(now_ + ms, std::move(action)); }
    // Runs the onRestore of MinimizeApplication, once.
    void RestoreApplication();
    bool ApplicationMinimized() const { return static_cast<bool>(onRestore_); }

    // Settings a test may change.
    TSize screen{1024, 768};
    TSize frame{6, 25};      // outer size minus client size of a form
    int textHeight = 13;
    int dpi = 96;
    int timersLeft = -1;     // -1: no limit; else how many more StartTimer calls succeed
    std::map<std::string, std::string> layouts; // by form name; else read from layoutDir
    std::string layoutDir;
    std::function<bool(unsigned char)> leadByte;
    // Runs while a message box is "open" (the active window then); returns the box's result
    // (default IDOK).
    std::function<int(const MessageBoxRecord&)> onMessageBox;

    std::vector<MessageBoxRecord> messageBoxes;
    int captureReleases = 0;
    std::string title;
    size_t LiveTimers() const { return timers_.size(); }
    // Due time of a running timer, for timing tests.
    uint64_t TimerDue(TimerId id) const;
    const std::vector<VirtualWindow*>& Windows() const { return windows_; }
    // Every native window destroyed, in order.
    std::vector<DestroyedWindow> destroyed;
    // How often the activation went to another program: the active form was hidden, or a
    // message box closed, while no form of the program could take it.
    int activationsLost = 0;
    // Misuse of the windows, in words.
    std::vector<std::string> errors;

    // WindowSystem
    bool RunLoop(const std::function<bool()>& done) override;
    void PostQuit() override { quitPending_ = true; }
    void Post(std::function<void()> fn) override { At(now_, std::move(fn)); }
    TimerId StartTimer(unsigned intervalMs, std::function<void()> onTick) override;
    void StopTimer(TimerId id) override;
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void ReleaseCapture() override { ++captureReleases; }
    TSize ScreenSize() const override { return screen; }
    bool IsLeadByte(unsigned char byte) const override { return leadByte && leadByte(byte); }
    int TextHeight(const std::string&, int) const override { return textHeight; }
    int Dpi() const override { return dpi; }
    std::string LoadLayout(const std::string& formName) const override;
    std::unique_ptr<NativeWindow> CreateFormWindow(TForm& form) override;
    std::unique_ptr<NativeWindow> CreateControlWindow(TLabel& c, TForm& parent) override { return Control(c, parent); }
    std::unique_ptr<NativeWindow> CreateControlWindow(TBevel& c, TForm& parent) override { return Control(c, parent); }
    std::unique_ptr<NativeWindow> CreateControlWindow(TStatusBar& c, TForm& parent) override { return Control(c, parent); }
    std::unique_ptr<NativeWindow> CreateControlWindow(TButton& c, TForm& parent) override { return Control(c, parent); }
    std::unique_ptr<NativeWindow> CreateControlWindow(TBitBtn& c, TForm& parent) override { return Control(c, parent); }
    std::unique_ptr<NativeWindow> CreateControlWindow(TImage& c, TForm& parent) override { return Control(c, parent); }
    TForm* ActiveForm() const override { return active_; }
    void TitleChanged(const std::string& t) override { title = t; }
    void MinimizeApplication(std::function<void()> onRestore) override { onRestore_ = std::move(onRestore); }

private:
    friend class VirtualWindow;
    struct Timer {
        unsigned interval;
        uint64_t due;
        uint64_t seq;
        std::function<void()> onTick;
    };
    struct Action {
        uint64_t due;
        uint64_t seq;
        std::function<void()> fn;
    };
    // Every kind of control has the same virtual window.
    std::unique_ptr<NativeWindow> Control(TControl& control, TForm& parent);
    // Runs the earliest event due at or before `limit`; false when there is none.
    bool RunNext(uint64_t limit);
    void Unregister(VirtualWindow* w);
    void MakeActive(TForm* form);
    // The system's rule when the active window goes: the most recently active of the
    // program's other windows that shows and is enabled takes the activation; a disabled one
    // cannot, and with none left another program gets it.
    void PassActivationOn(const TForm* leaving);

    uint64_t now_ = 0;
    uint64_t seq_ = 0;
    TimerId nextTimerId_ = 1;
    std::map<TimerId, Timer> timers_;
    std::vector<Action> actions_;
    bool quitPending_ = false;
    TForm* active_ = nullptr;
    std::vector<TForm*> activations_; // the forms by their last activation, oldest first
    std::function<void()> onRestore_;
    std::vector<VirtualWindow*> windows_;
};

// A native window that only keeps what the platform told it.
class VirtualWindow : public NativeWindow {
public:
    VirtualWindow(VirtualWindowSystem& ws, TForm* form, TControl* control);
    ~VirtualWindow() override;
    void Changed(Change what) override { ++changes[static_cast<int>(what)]; }
    void Show(ShowState state) override;
    TSize OuterSize() const override;
    void Activate() override;

    TForm* form;
    TControl* control;
    ShowState state = ShowState::Hidden;
    int shows = 0; // times it appeared on the screen
    int changes[6] = {};

private:
    friend class VirtualWindowSystem;
    VirtualWindowSystem& ws_;
    // A control's: its form's window, which the system destroys its children with. Cleared
    // when that happened first.
    VirtualWindow* parent_ = nullptr;
};

} // namespace platform::testing
