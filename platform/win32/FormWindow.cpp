#include "platform/win32/FormWindow.h"

#include <algorithm>
#include <climits>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/win32/ControlWindow.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {
namespace {

// bsSingle: caption, system menu and minimise button, no maximise, a fixed frame.
// bsDialog: a dialog frame whose caption holds only the close button, and no icon.
DWORD StyleOf(const TForm& form)
{
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.BorderStyle() == TBorderStyle::bsDialog)
        return style | WS_POPUP;
    if (form.HasMinimizeButton())
        style |= WS_MINIMIZEBOX;
    return style | WS_OVERLAPPED;
}

DWORD ExStyleOf(const TForm& form)
{
    return form.BorderStyle() == TBorderStyle::bsDialog ? WS_EX_DLGMODALFRAME : 0;
}

int ShowCommand(ShowState state)
{
    switch (state) {
    case ShowState::Maximized: return SW_SHOWMAXIMIZED;
    case ShowState::Minimized: return SW_SHOWMINIMIZED;
    case ShowState::Normal: return SW_SHOWNORMAL;
    case ShowState::Hidden: break;
    }
    return SW_HIDE;
}

} // namespace

FormWindow::FormWindow(Win32WindowSystem& ws, TForm& form)
    : ws_(ws), form_(form), background_(form.Color()), font_(ws.FontFaces().Make(form.Font(), DesignOf(form)))
{
    const DWORD style = StyleOf(form), exStyle = ExStyleOf(form);
    RECT outer{0, 0, form.ClientWidth(), form.ClientHeight()};
    ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    hwnd_.Reset(::CreateWindowExA(exStyle, ws.FormClassName(), form.Caption().c_str(), style, form.Left(),
                                  form.Top(), outer.right - outer.left, outer.bottom - outer.top,
                                  ws.ApplicationWindow(), nullptr, ws.Instance(), this));
    if (!hwnd_)
        throw EOutOfResources("The window of " + form.Name() + " cannot be created");
    // The layout was scaled for the system's DPI; a window that opens on another monitor
    // takes that one's (its controls follow as they are made).
    dpi_ = dpi::ForWindow(hwnd_.Get());
    if (dpi_ != dpi::System()) {
        form_.ScaleTo(ws_.FontFaces().TextHeight(form_.DesignFont().Name, form_.DesignFont().Height, dpi_), dpi_);
        font_ = ws_.FontFaces().Make(form_.Font(), DesignOf(form_));
    }
    FitClientArea();
    LoadIcons();
    ws_.Register(this);
}

// Moved to a monitor of another DPI, or the user changed the scaling: the layout again at
// the new DPI, new fonts, the icons the system picks for it, and the rectangle the system
// suggests for the window, whose client area is then made the layout's.
void FormWindow::DpiChanged(int dpi, const RECT* suggested)
{
    if (dpi <= 0)
        return;
    dpi_ = dpi;
    const TFont& design = form_.DesignFont();
    form_.ScaleTo(ws_.FontFaces().TextHeight(design.Name, design.Height, dpi), dpi);
    LoadIcons();
    if (suggested)
        ::SetWindowPos(hwnd_.Get(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientArea();
    // Every control anew: a control's old pixels must not stay where it no longer draws.
    ::RedrawWindow(hwnd_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

FormWindow::~FormWindow()
{
    ws_.Unregister(this);
    // No message reaches the object while it goes.
    ::SetWindowLongPtrA(hwnd_.Get(), GWLP_USERDATA, 0);
    hwnd_.Reset();
}

// The frame the system draws may differ from what AdjustWindowRectEx foretold (themes, a
// caption that wraps); the client area is what the layout fixes.
void FormWindow::FitClientArea()
{
    RECT client{}, outer{};
    ::GetClientRect(hwnd_.Get(), &client);
    const int dx = form_.ClientWidth() - client.right, dy = form_.ClientHeight() - client.bottom;
    if (dx == 0 && dy == 0)
        return;
    ::GetWindowRect(hwnd_.Get(), &outer);
    ::SetWindowPos(hwnd_.Get(), nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::LoadIcons()
{
    icons_ = {};
    if (!form_.Icon().empty()) {
        icons_ = LoadIconPair(ws_.Instance(), form_.Icon(), dpi_);
        if (!icons_)
            throw ELayoutError("The icon " + form_.Icon() + " cannot be read");
    }
    SetIcons(hwnd_.Get(), icons_);
}

int FormWindow::Add(ControlWindow* control)
{
    controls_.push_back(control);
    return nextId_++;
}

void FormWindow::Remove(ControlWindow* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

ControlWindow* FormWindow::Find(HWND hwnd) const
{
    if (!hwnd)
        return nullptr;
    for (ControlWindow* c : controls_)
        if (c->Handle() == hwnd)
            return c;
    return nullptr;
}

void FormWindow::Changed(Change what)
{
    HWND h = hwnd_.Get();
    switch (what) {
    case Change::Text: ::SetWindowTextA(h, form_.Caption().c_str()); break;
    case Change::Enabled: ::EnableWindow(h, form_.Enabled()); break;
    case Change::Bounds:
        ::SetWindowPos(h, nullptr, form_.Left(), form_.Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case Change::Font:
        font_ = ws_.FontFaces().Make(form_.Font(), DesignOf(form_));
        for (ControlWindow* c : controls_)
            c->FormFontChanged();
        break;
    case Change::Picture: LoadIcons(); break;
    case Change::Visible: break; // Show does it
    }
}

// The task bar. The main form is the program's task-bar button whenever it shows
// (WS_EX_APPWINDOW, as it is owned by the hidden application window, which has none). Other
// forms are owned windows without a button of their own. A program started minimised has a
// stand-in entry instead until the user restores it (Win32WindowSystem::MinimizeApplication).
void FormWindow::Show(ShowState state)
{
    HWND h = hwnd_.Get();
    if (state == ShowState::Hidden) {
        ::ShowWindow(h, SW_HIDE);
        return;
    }
    const bool main = Application && Application->MainForm() == &form_;
    auto exStyle = static_cast<DWORD>(::GetWindowLongPtrA(h, GWL_EXSTYLE));
    exStyle = main ? (exStyle | WS_EX_APPWINDOW) : (exStyle & ~static_cast<DWORD>(WS_EX_APPWINDOW));
    ::SetWindowLongPtrA(h, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
    // Each showing starts at the first tab stop, or with no control focused.
    const std::vector<ControlWindow*> stops = TabStops();
    focus_ = stops.empty() ? nullptr : stops.front()->Handle();
    ::ShowWindow(h, ShowCommand(state));
    if (::GetActiveWindow() == h)
        RestoreFocus();
}

TSize FormWindow::OuterSize() const
{
    RECT r{};
    ::GetWindowRect(hwnd_.Get(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

void FormWindow::Activate()
{
    HWND h = hwnd_.Get();
    if (!::IsWindowVisible(h))
        return;
    ::SetActiveWindow(h);
    ::SetForegroundWindow(h);
}

void FormWindow::Releasing(HWND control)
{
    if (control && ::GetFocus() == control)
        ::SetFocus(hwnd_.Get());
    if (focus_ == control)
        focus_ = nullptr;
}

void FormWindow::RestoreFocus()
{
    HWND h = hwnd_.Get();
    if (focus_ && ::IsChild(h, focus_) && ::IsWindowEnabled(focus_) && ::IsWindowVisible(focus_))
        ::SetFocus(focus_);
    else
        ::SetFocus(h); // no control: the form itself takes the keys
}

std::vector<ControlWindow*> FormWindow::TabStops() const
{
    std::vector<ControlWindow*> stops;
    for (ControlWindow* c : controls_) {
        const TControl& t = c->Control();
        if (t.TabStop() && t.Enabled() && t.Visible())
            stops.push_back(c);
    }
    // Controls without a tab order follow the others, in the order they were made.
    const auto key = [](const ControlWindow* c) {
        const int order = c->Control().TabOrder();
        return order < 0 ? INT_MAX : order;
    };
    std::stable_sort(stops.begin(), stops.end(),
                     [&](const ControlWindow* a, const ControlWindow* b) { return key(a) < key(b); });
    return stops;
}

void FormWindow::MoveFocus(bool backward)
{
    const std::vector<ControlWindow*> stops = TabStops();
    if (stops.empty())
        return;
    const HWND focused = ::GetFocus();
    const auto n = static_cast<long>(stops.size());
    long next = backward ? n - 1 : 0;
    for (long i = 0; i < n; ++i) {
        if (stops[static_cast<size_t>(i)]->Handle() == focused) {
            next = (i + (backward ? n - 1 : 1)) % n;
            break;
        }
    }
    ::SetFocus(stops[static_cast<size_t>(next)]->Handle());
}

void FormWindow::PressButton()
{
    ControlWindow* target = Find(::GetFocus());
    if (!target || !target->IsButton()) {
        const auto isDefault = std::find_if(controls_.begin(), controls_.end(),
                                            [](const ControlWindow* c) { return c->IsDefault(); });
        target = isDefault != controls_.end() ? *isDefault : nullptr;
    }
    if (target)
        target->Control().UserClick();
}

void FormWindow::ShowDefault(HWND focusedButton)
{
    for (ControlWindow* c : controls_)
        c->ShowAsDefault(focusedButton);
}

bool FormWindow::DialogKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN)
        return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)
            return false;
        MoveFocus(::GetKeyState(VK_SHIFT) < 0);
        return true;
    case VK_RETURN: PressButton(); return true;
    case VK_ESCAPE: return true;
    default: return false;
    }
}

WNDPROC FormWindow::Procedure()
{
    return &ObjectWindowProc<FormWindow, &FormWindow::Message>;
}

DeferredFailure& FormWindow::Failures() const
{
    return ws_.Failures();
}

LRESULT FormWindow::Message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CLOSE: // close button, system menu, Alt+F4: the form decides
        form_.UserClose();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            const HWND focused = ::GetFocus();
            if (focused == hwnd)
                focus_ = nullptr;
            else if (focused && ::IsChild(hwnd, focused))
                focus_ = focused;
            return 0;
        }
        if (HIWORD(wp)) // minimised
            break;
        RestoreFocus();
        return 0;
    case WM_COMMAND:
        if (ControlWindow* c = Find(reinterpret_cast<HWND>(lp)); c && c->Command(HIWORD(wp)))
            return 0;
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (ControlWindow* c = Find(item->hwndItem)) {
            c->Draw(*item);
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        if (ControlWindow* c = Find(reinterpret_cast<HWND>(lp)))
            if (HBRUSH brush = c->StaticColors(reinterpret_cast<HDC>(wp)))
                return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_ERASEBKGND: {
        RECT r{};
        ::GetClientRect(hwnd, &r);
        ::FillRect(reinterpret_cast<HDC>(wp), &r, background_.Get());
        return 1;
    }
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
        return 0;
    case WM_SYSCOLORCHANGE:
        for (ControlWindow* c : controls_)
            ::SendMessageA(c->Handle(), WM_SYSCOLORCHANGE, wp, lp);
        break;
    default: break;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace platform::win32
