#include "platform/win32/Win32WindowSystem.h"

#include "platform/win32/Dpi.h"

#include <algorithm>
#include <cctype>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Controls.h"
#include "platform/win32/BevelWindow.h"
#include "platform/win32/ButtonWindows.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/LabelWindow.h"
#include "platform/win32/PictureWindow.h"
#include "platform/win32/StatusBarWindow.h"

namespace platform::win32 {
namespace {

constexpr const char* kApplicationClass = "NestwatchApplication";
constexpr const char* kFormClass = "NestwatchForm";
constexpr const char* kIconName = "MAINICON";
constexpr UINT kPostedMessage = WM_APP + 1;
constexpr UINT kRestoreMessage = WM_APP + 2;
constexpr DWORD kApplicationStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

WNDCLASSEXA ClassOf(HINSTANCE instance, const char* name, WNDPROC proc)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return wc;
}

// The window of each kind of control, on its form's.
template <class Window, class Control>
std::unique_ptr<NativeWindow> MakeControlWindow(Control& control, TForm& parent)
{
    auto* form = dynamic_cast<FormWindow*>(parent.Native());
    if (!form)
        throw EInvalidOperation("The form of " + control.Name() + " has no window");
    return std::make_unique<Window>(*form, control);
}

} // namespace

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance) : instance_(instance)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    const WNDPROC appProc = ObjectWindowProc<Win32WindowSystem, &Win32WindowSystem::AppMessage>;
    appClass_ = std::make_unique<WindowClass>(instance, ClassOf(instance, kApplicationClass, appProc));
    formClass_ = std::make_unique<WindowClass>(instance, ClassOf(instance, kFormClass, FormWindow::Procedure()));
    icons_ = LoadIconPair(instance, kIconName, dpi::System());
    appWindow_ = MakeApplicationWindow();
}

Win32WindowSystem::~Win32WindowSystem()
{
    for (HWND h : {entryWindow_.Get(), appWindow_.Get()})
        if (h)
            ::SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    entryWindow_.Reset();
    appWindow_.Reset(); // its timers go with it
}

UniqueWindow Win32WindowSystem::MakeApplicationWindow()
{
    UniqueWindow window(::CreateWindowExA(0, kApplicationClass, title_.c_str(), kApplicationStyle, CW_USEDEFAULT,
                                          CW_USEDEFAULT, 160, 40, nullptr, nullptr, instance_, this));
    if (!window)
        throw EOutOfResources("The application window cannot be created");
    SetIcons(window.Get(), icons_);
    return window;
}

const char* Win32WindowSystem::FormClassName() const
{
    return formClass_->Name();
}

void Win32WindowSystem::Unregister(FormWindow* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

FormWindow* Win32WindowSystem::FindForm(HWND hwnd) const
{
    if (!hwnd)
        return nullptr;
    for (FormWindow* f : forms_)
        if (f->Handle() == hwnd)
            return f;
    return nullptr;
}

// The form whose window is this one or holds it among its children. IsChild walks the same
// chain of parents as GetAncestor's GA_ROOT, which the USER32 of Windows 95 and NT 4.0 lacks.
FormWindow* Win32WindowSystem::FormHolding(HWND hwnd) const
{
    for (FormWindow* f : forms_)
        if (f->Handle() == hwnd || ::IsChild(f->Handle(), hwnd))
            return f;
    return nullptr;
}

// The loop. Nested loops (a modal form, a message box) take the quit message for
// themselves; the outer loops then end through their own done(), which checks that the
// application is terminated.
bool Win32WindowSystem::RunLoop(const std::function<bool()>& done)
{
    for (;;) {
        failures_.RaiseKept();
        if (done())
            return false;
        MSG msg;
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
            return true;
        if (got == -1)
            throw EInvalidOperation("The message queue cannot be read");
        if (!PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

bool Win32WindowSystem::PreTranslate(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !msg.hwnd)
        return false;
    FormWindow* form = FormHolding(msg.hwnd);
    return form && form->DialogKey(msg);
}

void Win32WindowSystem::PostQuit()
{
    ::PostQuitMessage(0);
}

void Win32WindowSystem::Post(std::function<void()> fn)
{
    posted_.push_back(std::move(fn));
    if (!::PostMessageA(appWindow_.Get(), kPostedMessage, 0, 0)) {
        posted_.pop_back();
        throw EOutOfResources("The message queue is full");
    }
}

void Win32WindowSystem::RunPosted()
{
    if (posted_.empty())
        return;
    std::function<void()> fn = std::move(posted_.front());
    posted_.pop_front();
    fn();
}

TimerId Win32WindowSystem::StartTimer(unsigned intervalMs, std::function<void()> onTick)
{
    const TimerId id = nextTimer_;
    if (!::SetTimer(appWindow_.Get(), id, intervalMs, nullptr))
        return 0;
    ++nextTimer_; // never reused, so a stale WM_TIMER cannot reach a newer timer
    timers_.emplace_back(id, std::move(onTick));
    return id;
}

void Win32WindowSystem::StopTimer(TimerId id)
{
    const auto it = FindTimer(id);
    if (it == timers_.end())
        return;
    timers_.erase(it);
    ::KillTimer(appWindow_.Get(), id);
}

Win32WindowSystem::Timers::iterator Win32WindowSystem::FindTimer(TimerId id)
{
    return std::find_if(timers_.begin(), timers_.end(), [id](const auto& timer) { return timer.first == id; });
}

void Win32WindowSystem::Tick(TimerId id)
{
    auto it = FindTimer(id);
    if (it == timers_.end())
        return; // queued before its timer stopped
    std::function<void()> tick = it->second; // the tick may stop or restart its timer
    tick();
}

int Win32WindowSystem::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    return ::MessageBoxA(appWindow_.Get(), text.c_str(), caption.c_str(), flags);
}

void Win32WindowSystem::ReleaseCapture()
{
    ::ReleaseCapture();
}

TSize Win32WindowSystem::ScreenSize() const
{
    return {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

bool Win32WindowSystem::IsLeadByte(unsigned char byte) const
{
    return ::IsDBCSLeadByte(byte) != FALSE;
}

int Win32WindowSystem::TextHeight(const std::string& fontName, int charHeight) const
{
    return fonts_.TextHeight(fontName, charHeight, dpi::System());
}

int Win32WindowSystem::Dpi() const
{
    return dpi::System();
}

std::string Win32WindowSystem::LoadLayout(const std::string& formName) const
{
    std::string resource = formName;
    std::transform(resource.begin(), resource.end(), resource.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    HRSRC found = ::FindResourceA(instance_, resource.c_str(), MAKEINTRESOURCEA(10)); // RT_RCDATA
    HGLOBAL loaded = found ? ::LoadResource(instance_, found) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        throw ELayoutError("The layout of " + formName + " cannot be read");
    return std::string(static_cast<const char*>(bytes), ::SizeofResource(instance_, found));
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateFormWindow(TForm& form)
{
    return std::make_unique<FormWindow>(*this, form);
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateControlWindow(TLabel& label, TForm& parent)
{
    return MakeControlWindow<LabelWindow>(label, parent);
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateControlWindow(TBevel& bevel, TForm& parent)
{
    return MakeControlWindow<BevelWindow>(bevel, parent);
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateControlWindow(TStatusBar& bar, TForm& parent)
{
    return MakeControlWindow<StatusBarWindow>(bar, parent);
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateControlWindow(TButton& button, TForm& parent)
{
    return MakeControlWindow<PushButtonWindow>(button, parent);
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateControlWindow(TBitBtn& button, TForm& parent)
{
    return MakeControlWindow<GlyphButtonWindow>(button, parent);
}

std::unique_ptr<NativeWindow> Win32WindowSystem::CreateControlWindow(TImage& image, TForm& parent)
{
    return MakeControlWindow<PictureWindow>(image, parent);
}

TForm* Win32WindowSystem::ActiveForm() const
{
    FormWindow* form = FindForm(::GetActiveWindow());
    return form ? &form->Form() : nullptr;
}

void Win32WindowSystem::TitleChanged(const std::string& title)
{
    title_ = title;
    for (HWND h : {appWindow_.Get(), entryWindow_.Get()})
        if (h)
            ::SetWindowTextA(h, title_.c_str());
}

// A program started minimised shows nothing but a minimised task-bar entry with the
// application's title and icon. The entry is a window of its own, not the application
// window, so that the owner of every form is never minimised: owned windows of a minimised
// owner are hidden by the system. The entry never opens: restoring it (task-bar button,
// system menu, Alt+Tab) removes it, and onRestore runs once, from the loop.
void Win32WindowSystem::MinimizeApplication(std::function<void()> onRestore)
{
    onRestore_ = std::move(onRestore);
    if (!entryWindow_)
        entryWindow_ = MakeApplicationWindow();
    ::ShowWindow(entryWindow_.Get(), SW_SHOWMINNOACTIVE);
}

void Win32WindowSystem::Restore()
{
    ::SetWindowLongPtrA(entryWindow_.Get(), GWLP_USERDATA, 0);
    entryWindow_.Reset();
    std::function<void()> restore = std::exchange(onRestore_, nullptr);
    if (restore)
        restore();
}

LRESULT Win32WindowSystem::AppMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case kPostedMessage: RunPosted(); return 0;
    case WM_TIMER: Tick(static_cast<TimerId>(wp)); return 0;
    case WM_QUERYOPEN:
        if (hwnd == entryWindow_.Get() && onRestore_)
            ::PostMessageA(appWindow_.Get(), kRestoreMessage, 0, 0);
        return FALSE;
    case kRestoreMessage: Restore(); return 0;
    case WM_CLOSE: // the close command of the task-bar entry: as closing the main form
        if (Application) {
            if (TForm* main = Application->MainForm())
                main->UserClose();
            else
                Application->Terminate();
        }
        return 0;
    case WM_ENDSESSION:
        if (wp && onEndSession_)
            onEndSession_();
        return 0;
    default: break;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace platform::win32
