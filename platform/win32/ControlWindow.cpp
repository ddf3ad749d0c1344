/*
 * Keeps a child window in step with its platform object. The constructor of a kind calls Create,
 * which registers with the form, makes the window and puts it on top. Later, Changed says merely
 * what changed; the new value is read from the control and applied. Text, width and font pass
 * through virtual methods, so a kind that overrides one changes what is applied.
 */
#include "platform/win32/ControlWindow.h"

#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {

ControlWindow::ControlWindow(FormWindow& form, TControl& control) : form_(form), control_(control) {}

void ControlWindow::Create(const char* windowClass, DWORD kindStyle)
{
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kindStyle;
    if (control_.Visible())
        style |= WS_VISIBLE;
    if (!control_.Enabled())
        style |= WS_DISABLED;
    const RECT b = Bounds();
    // Added before the window exists, because the number the form returns becomes the child's
    // identifier, which WM_COMMAND carries.
    const int id = form_.Add(this);
    // WindowText and Width are virtual: called from the kind's constructor they reach its
    // overrides, which they would not from ControlWindow's own.
    hwnd_.Reset(::CreateWindowExA(0, windowClass, WindowText().c_str(), style, b.left, b.top, b.right - b.left,
                                  b.bottom - b.top, form_.Handle(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), form_.System().Instance(),
                                  nullptr));
    // The base is complete by now, so a throw still runs ~ControlWindow, which then passes a null
    // handle to Releasing.
    if (!hwnd_) // the destructor takes it off the form again
        throw EOutOfResources("The window of " + control_.Name() + " cannot be created");
    // Later controls lie above earlier ones, as in the layout: a label made after a bevel is
    // drawn over the bevel's inside.
    ::SetWindowPos(hwnd_.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

ControlWindow::~ControlWindow()
{
    // The members go after this body, so the form hears of the window while its handle is still
    // held.
    form_.Releasing(hwnd_.Get());
    form_.Remove(this);
}

std::string ControlWindow::WindowText() const
{
    return control_.Caption();
}

std::string ControlWindow::CaptionOrHint() const
{
    return control_.Caption().empty() ? control_.Hint() : control_.Caption();
}

int ControlWindow::Width() const
{
    return control_.BoundsRect().Width;
}

RECT ControlWindow::Bounds() const
{
    const TRect& r = control_.BoundsRect();
    // A bottom-aligned control keeps just its height from the layout: 20 high in a client area of
    // 400 by 300, it gets {0, 280, 400, 300}.
    if (control_.Align() == TAlign::alBottom) {
        const TForm& f = form_.Form();
        return {0, f.ClientHeight() - r.Height, f.ClientWidth(), f.ClientHeight()};
    }
    return {r.Left, r.Top, r.Left + Width(), r.Top + r.Height};
}

void ControlWindow::ApplyBounds()
{
    const RECT b = Bounds();
    ::SetWindowPos(hwnd_.Get(), nullptr, b.left, b.top, b.right - b.left, b.bottom - b.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

TSize ControlWindow::OuterSize() const
{
    const RECT b = Bounds();
    return {b.right - b.left, b.bottom - b.top};
}

HFONT ControlWindow::Font() const
{
    return ownFont_ ? ownFont_.Get() : form_.Font();
}

// WM_SETFONT hands over a handle, not a copy, so the font must live as long as the window uses it.
// A control without a font of its own needs this again when the form's font is replaced.
void ControlWindow::ApplyFont(bool redraw)
{
    if (control_.ParentFont())
        ownFont_.Reset();
    else
        ownFont_ = form_.System().FontFaces().Make(control_.Font(), DesignOf(form_.Form(), control_));
    ::SendMessageA(hwnd_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), redraw);
}

void ControlWindow::TextChanged()
{
    ::SetWindowTextA(hwnd_.Get(), WindowText().c_str());
}

void ControlWindow::Changed(Change what)
{
    HWND h = hwnd_.Get();
    switch (what) {
    case Change::Text: TextChanged(); break;
    case Change::Enabled:
        // The form is told first, while the window is still enabled; EnableWindow does not pass
        // the focus on to another control.
        if (!control_.Enabled())
            form_.Releasing(h);
        ::EnableWindow(h, control_.Enabled());
        break;
    case Change::Visible:
        if (!control_.Visible())
            form_.Releasing(h);
        ::ShowWindow(h, control_.Visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Change::Bounds: ApplyBounds(); break;
    case Change::Font: FontChanged(); break;
    case Change::Picture: PictureChanged(); break;
    }
}

void ControlWindow::FormFontChanged()
{
    if (control_.ParentFont())
        FontChanged();
}

} // namespace platform::win32
