#include "platform/win32/ControlWindow.h"

#include <climits>

#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {
namespace {

constexpr DWORD kCommonStyle = WS_CHILD | WS_CLIPSIBLINGS;

} // namespace

ControlWindow::Kind ControlWindow::KindOf(const TControl& control)
{
    if (dynamic_cast<const TLabel*>(&control))
        return Kind::Label;
    if (dynamic_cast<const TBevel*>(&control))
        return Kind::Bevel;
    if (dynamic_cast<const TStatusBar*>(&control))
        return Kind::StatusBar;
    if (dynamic_cast<const TBitBtn*>(&control))
        return Kind::BitBtn;
    if (dynamic_cast<const TButton*>(&control))
        return Kind::Button;
    if (dynamic_cast<const TImage*>(&control))
        return Kind::Image;
    throw EInvalidOperation(std::string("No system window is known for a ") + control.ClassName());
}

ControlWindow::ControlWindow(FormWindow& form, TControl& control)
    : form_(form), control_(control), kind_(KindOf(control)), brush_(control.Color())
{
    LoadPicture();
    const char* windowClass = WC_STATICA;
    std::string text = WindowText();
    switch (kind_) {
    case Kind::StatusBar: windowClass = STATUSCLASSNAMEA; text.clear(); break;
    case Kind::Button:
    case Kind::BitBtn: windowClass = WC_BUTTONA; break;
    case Kind::Bevel:
    case Kind::Image:
    case Kind::Label: break;
    }
    const RECT b = Bounds();
    const int id = form_.Add(this);
    hwnd_.Reset(::CreateWindowExA(0, windowClass, text.c_str(), Style(), b.left, b.top, b.right - b.left,
                                  b.bottom - b.top, form_.Handle(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), form_.System().Instance(),
                                  nullptr));
    try {
        if (!hwnd_)
            throw EOutOfResources("The window of " + control.Name() + " cannot be created");
        // Later controls lie above earlier ones, as in the layout: a label made after a bevel
        // is drawn over the bevel's inside.
        ::SetWindowPos(hwnd_.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (kind_ == Kind::Label) {
            ::SetPropA(hwnd_.Get(), kLabelProperty, this);
            systemLabelProc_ = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(hwnd_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlWindow::LabelProc)));
        }
        ApplyFont(false);
        if (kind_ == Kind::Label)
            ApplyBounds(); // now that its font is known
        if (kind_ == Kind::StatusBar) {
            ::SendMessageA(hwnd_.Get(), SB_SIMPLE, static_cast<const TStatusBar&>(control).SimplePanel(), 0);
            ApplyText();
        }
    } catch (...) {
        form_.Remove(this);
        throw;
    }
}

ControlWindow::~ControlWindow()
{
    if (systemLabelProc_) {
        ::SetWindowLongPtrA(hwnd_.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemLabelProc_));
        ::RemovePropA(hwnd_.Get(), kLabelProperty);
    }
    form_.Releasing(hwnd_.Get());
    form_.Remove(this);
}

// The window text is what screen readers announce. Controls that draw no text of their own
// (a picture button, a picture, a bevel) carry their hint there; it is never drawn.
std::string ControlWindow::WindowText() const
{
    const bool drawsText = kind_ == Kind::Label || kind_ == Kind::Button;
    if (!drawsText && control_.Caption().empty())
        return control_.Hint();
    return control_.Caption();
}

DWORD ControlWindow::Style() const
{
    DWORD style = kCommonStyle;
    if (control_.Visible())
        style |= WS_VISIBLE;
    if (!control_.Enabled())
        style |= WS_DISABLED;
    if (control_.TabStop() && IsButton())
        style |= WS_TABSTOP;
    switch (kind_) {
    case Kind::Label: {
        // SS_CENTERIMAGE keeps the text on one line, clipped to the bounds, never wrapped.
        style |= SS_NOPREFIX | SS_CENTERIMAGE;
        switch (static_cast<const TLabel&>(control_).Alignment()) {
        case TAlignment::taCenter: style |= SS_CENTER; break;
        case TAlignment::taRightJustify: style |= SS_RIGHT; break;
        case TAlignment::taLeftJustify: style |= SS_LEFT; break;
        }
        break;
    }
    case Kind::Bevel:
    case Kind::Image: style |= SS_OWNERDRAW; break;
    case Kind::StatusBar:
        // Placed by the platform, not by the bar itself, at the bounds the layout gives.
        style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
        if (static_cast<const TStatusBar&>(control_).SizeGrip())
            style |= SBARS_SIZEGRIP;
        break;
    case Kind::Button:
        style |= BS_NOTIFY | (static_cast<const TButton&>(control_).Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case Kind::BitBtn: style |= BS_NOTIFY | BS_OWNERDRAW; break;
    }
    return style;
}

RECT ControlWindow::Bounds() const
{
    const TRect& r = control_.BoundsRect();
    if (control_.Align() == TAlign::alBottom) {
        const TForm& f = form_.Form();
        return {0, f.ClientHeight() - r.Height, f.ClientWidth(), f.ClientHeight()};
    }
    int width = r.Width;
    if (kind_ == Kind::Label && static_cast<const TLabel&>(control_).AutoSize() && hwnd_)
        width = TextWidth();
    return {r.Left, r.Top, r.Left + width, r.Top + r.Height};
}

// A label that sizes itself is as wide as its text in its own font; its left edge stays.
int ControlWindow::TextWidth() const
{
    if (!LabelDrawing().systemWay)
        return MeantTextWidth();
    HFONT font = ownFont_ ? ownFont_.Get() : form_.Font();
    const std::string& text = control_.Caption();
    ScreenDc screen;
    Selection selected(screen.Get(), font);
    SIZE extent{};
    ::GetTextExtentPoint32A(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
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

void ControlWindow::ApplyFont(bool redraw)
{
    if (kind_ == Kind::Bevel || kind_ == Kind::Image)
        return;
    HFONT font = form_.Font();
    if (control_.ParentFont()) {
        ownFont_.Reset();
    } else {
        ownFont_ = form_.System().FontFaces().Make(control_.Font(), DesignOf(form_.Form(), control_));
        font = ownFont_.Get();
    }
    ::SendMessageA(hwnd_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

void ControlWindow::ApplyText()
{
    if (kind_ != Kind::StatusBar) {
        ::SetWindowTextA(hwnd_.Get(), WindowText().c_str());
        if (kind_ == Kind::Label && static_cast<const TLabel&>(control_).AutoSize())
            ApplyBounds();
        return;
    }
    const std::string& text = static_cast<const TStatusBar&>(control_).SimpleText();
    const auto lp = reinterpret_cast<LPARAM>(text.c_str());
    ::SendMessageA(hwnd_.Get(), SB_SETTEXTA, SB_SIMPLEID, lp);
    // The first panel, unseen while the bar is simple, carries the same text so that
    // WM_GETTEXT reads the status line too.
    ::SendMessageA(hwnd_.Get(), SB_SETTEXTA, 0, lp);
}

void ControlWindow::LoadPicture()
{
    std::string name;
    if (kind_ == Kind::BitBtn)
        name = static_cast<const TBitBtn&>(control_).Glyph();
    else if (kind_ == Kind::Image)
        name = static_cast<const TImage&>(control_).Picture();
    picture_.reset();
    if (!name.empty())
        picture_.emplace(form_.System().Instance(), name);
}

void ControlWindow::Changed(Change what)
{
    HWND h = hwnd_.Get();
    switch (what) {
    case Change::Text: ApplyText(); break;
    case Change::Enabled:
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
    case Change::Font:
        ApplyFont(true);
        if (kind_ == Kind::Label)
            ApplyBounds();
        break;
    case Change::Picture:
        LoadPicture();
        ::InvalidateRect(h, nullptr, TRUE);
        break;
    }
}

void ControlWindow::FormFontChanged()
{
    if (control_.ParentFont())
        ApplyFont(true);
}

void ControlWindow::ShowAsDefault(bool asDefault)
{
    if (!IsPushButton())
        return;
    const auto style = static_cast<UINT>(::GetWindowLongPtrA(hwnd_.Get(), GWL_STYLE));
    const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (isDefault != asDefault)
        ::SendMessageA(hwnd_.Get(), BM_SETSTYLE, asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

HBRUSH ControlWindow::StaticColors(HDC dc) const
{
    if (kind_ != Kind::Label)
        return nullptr;
    const ColorBrush& brush = static_cast<const TLabel&>(control_).Transparent() ? form_.Background() : brush_;
    ::SetTextColor(dc, ColorRef(control_.Font().Color));
    ::SetBkColor(dc, brush.Color());
    ::SetBkMode(dc, OPAQUE);
    return brush.Get();
}

void ControlWindow::Draw(const DRAWITEMSTRUCT& item) const
{
    switch (kind_) {
    case Kind::Bevel: DrawBevel(item); break;
    case Kind::BitBtn: DrawBitBtn(item); break;
    case Kind::Image: DrawImage(item); break;
    default: break;
    }
}

void ControlWindow::DrawBevel(const DRAWITEMSTRUCT& item) const
{
    const auto& bevel = static_cast<const TBevel&>(control_);
    RECT r = item.rcItem;
    ::FillRect(item.hDC, &r, form_.Background().Get());
    const bool raised = bevel.Style() == TBevelStyle::bsRaised;
    const UINT edge = bevel.Shape() == TBevelShape::bsBox ? (raised ? BDR_RAISEDINNER : BDR_SUNKENINNER)
                                                          : (raised ? EDGE_BUMP : EDGE_ETCHED);
    ::DrawEdge(item.hDC, &r, edge, BF_RECT);
}

void ControlWindow::DrawBitBtn(const DRAWITEMSTRUCT& item) const
{
    RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    UINT state = DFCS_BUTTONPUSH;
    if (pushed)
        state |= DFCS_PUSHED;
    if (item.itemState & ODS_DISABLED)
        state |= DFCS_INACTIVE;
    ::DrawFrameControl(item.hDC, &r, DFC_BUTTON, state);
    if (picture_) {
        // The glyph at the form's whole multiple, as far as the button's face holds it.
        const TSize s = picture_->Size();
        const int face = 2 * ::GetSystemMetrics(SM_CXEDGE);
        const int k = WholeMultiple(s, {r.right - r.left - face, r.bottom - r.top - face},
                                    form_.Form().PixelMultiple());
        const int w = s.Width * k, h = s.Height * k;
        const int shift = pushed ? 1 : 0;
        const int x = r.left + (r.right - r.left - w) / 2 + shift;
        const int y = r.top + (r.bottom - r.top - h) / 2 + shift;
        picture_->Draw(item.hDC, {x, y, x + w, y + h}, true);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(item.hDC, &focus);
    }
}

void ControlWindow::DrawImage(const DRAWITEMSTRUCT& item) const
{
    const auto& image = static_cast<const TImage&>(control_);
    RECT r = item.rcItem;
    ::FillRect(item.hDC, &r, form_.Background().Get());
    if (!picture_)
        return;
    // Stretched, the picture fills its bounds at the largest whole multiple they hold, centred
    // in them, so its pixels stay square; at 96 dpi that is the bounds themselves.
    const TSize s = picture_->Size();
    RECT dest{r.left, r.top, r.left + s.Width, r.top + s.Height};
    if (image.Stretch()) {
        const int k = WholeMultiple(s, {r.right - r.left, r.bottom - r.top}, INT_MAX);
        const int w = s.Width * k, h = s.Height * k;
        const int x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
        dest = {x, y, x + w, y + h};
    }
    picture_->Draw(item.hDC, dest, image.Transparent());
}

} // namespace platform::win32
