#pragma once
// The application object: title, form creation, the message loop, the standard error
// display and the guard around every handler of the program.
#include <new>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Exceptions.h"
#include "platform/ShowCommands.h"
#include "platform/WindowSystem.h"

namespace platform {

class TForm;
class TDdeMgr;

class TApplication : public TComponent {
public:
    // The window system lives as long as the application object.
    TApplication(platform::WindowSystem& windowSystem, int showCmd);
    // The exit sequence: windows hidden, every owned component destroyed, newest first. It
    // counts as terminated from its start (a log-off's exit comes without Terminate): no wait
    // runs on.
    ~TApplication() override;

    void Initialize() {}

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Allocates a form of class T, stores it in ref, then constructs it with the application
    // as owner. On failure ref is set back to null and the failure travels on.
    template <class T>
    void CreateForm(T*& ref)
    {
        void* memory = ::operator new(sizeof(T));
        ref = static_cast<T*>(memory);
        try {
            new (memory) T(this);
        } catch (...) {
            ::operator delete(memory);
            ref = nullptr;
            throw;
        }
        if (!mainForm_)
            mainForm_ = ref;
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form as the launcher asked and runs the loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    void ShowException(const Exception& e);
    // Call inside a catch block: shows the failure being handled (nothing for EAbort).
    void HandleException(TObject* sender);
    // Runs a handler of the program; a failure that escapes it is handled, not passed on.
    template <class Fn>
    void Guard(TObject* sender, Fn&& fn)
    {
        try {
            fn();
        } catch (...) {
            HandleException(sender);
        }
    }

    // The forms the application owns, oldest first.
    std::vector<TForm*> Forms() const;
    // Disables every visible, enabled form but `except`; returns them for EnableForms.
    std::vector<TForm*> DisableOtherForms(const TForm* except);
    void EnableForms(const std::vector<TForm*>& forms);

    platform::WindowSystem& WindowSystem() const { return windowSystem_; }
    TDdeMgr* DdeMgr() const { return ddeMgr_; }
    void SetDdeMgr(TDdeMgr* mgr) { ddeMgr_ = mgr; }

private:
    platform::WindowSystem& windowSystem_;
    int showCmd_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    TDdeMgr* ddeMgr_ = nullptr;
    bool terminated_ = false;
};

// The application object, created by the platform before the program's entry routine runs.
extern TApplication* Application;

} // namespace platform
