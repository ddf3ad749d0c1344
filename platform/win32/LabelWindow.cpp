#include "platform/win32/LabelWindow.h"

#include <vector>

#include "platform/Controls.h"
#include "platform/FontChoice.h"
#include "platform/Form.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/SystemCallbacks.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {
namespace {

// The property by which a label's window finds its LabelWindow.
constexpr char kLabelProperty[] = "Nestwatch.Label";

DWORD StyleOf(const TLabel& label)
{
    // SS_CENTERIMAGE keeps the text on one line, clipped to the bounds, never wrapped.
    DWORD style = SS_NOPREFIX | SS_CENTERIMAGE;
    switch (label.Alignment()) {
    case TAlignment::taCenter: style |= SS_CENTER; break;
    case TAlignment::taRightJustify: style |= SS_RIGHT; break;
    case TAlignment::taLeftJustify: style |= SS_LEFT; break;
    }
    return style;
}

} // namespace

LabelWindow::LabelWindow(FormWindow& form, TLabel& label)
    : ControlWindow(form, label), label_(label), brush_(label.Color())
{
    Create(WC_STATICA, StyleOf(label));
    ApplyFont(false);
    ApplyBounds(); // now that its font is known
    // Last: nothing after it may fail, or the window would outlive the object it calls.
    ::SetPropA(Handle(), kLabelProperty, this);
    systemProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelWindow::Proc)));
}

LabelWindow::~LabelWindow()
{
    ::SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc_));
    ::RemovePropA(Handle(), kLabelProperty);
}

// A label that sizes itself is as wide as its text in its own font; its left edge stays.
int LabelWindow::Width() const
{
    return label_.AutoSize() && Handle() ? TextWidth() : ControlWindow::Width();
}

void LabelWindow::TextChanged()
{
    ControlWindow::TextChanged();
    if (label_.AutoSize())
        ApplyBounds();
}

void LabelWindow::FontChanged()
{
    ApplyFont(true);
    ApplyBounds();
}

HBRUSH LabelWindow::StaticColors(HDC dc) const
{
    const ColorBrush& brush = label_.Transparent() ? Form().Background() : brush_;
    ::SetTextColor(dc, ColorRef(label_.Font().Color));
    ::SetBkColor(dc, brush.Color());
    ::SetBkMode(dc, OPAQUE);
    return brush.Get();
}

const TextDrawing& LabelWindow::Drawing() const
{
    const std::string& text = label_.Caption();
    if (!drawing_ || drawing_->first != text || !(drawingFont_ == label_.Font())) {
        drawingFont_ = label_.Font();
        const FontDesign design = DesignOf(Form().Form(), label_);
        drawing_.emplace(text, Form().System().FontFaces().Drawing(drawingFont_, design, text));
    }
    return drawing_->second;
}

int LabelWindow::TextWidth() const
{
    if (!Drawing().systemWay)
        return MeantTextWidth();
    const std::string& text = label_.Caption();
    const ScreenDc screen = OpenScreenDc();
    const Selection selected = Select(screen.Get(), Font());
    SIZE extent{};
    ::GetTextExtentPoint32A(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

// The width the layout means for the label's text. Where the system lacks the named face's
// design size, a label that sizes itself still has that size's width of its stored text: the
// layout's own width for it.
int LabelWindow::MeantTextWidth() const
{
    const TextDrawing& drawing = Drawing();
    if (!drawing.widthKnown && label_.AutoSize() && label_.Caption() == label_.DesignCaption()) {
        const TForm& f = Form().Form();
        return MulDiv(label_.DesignBounds().Width, f.TextHeight(), f.DesignTextHeight());
    }
    return drawing.width;
}

LRESULT CALLBACK LabelWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = static_cast<LabelWindow*>(::GetPropA(hwnd, kLabelProperty));
    if (!self)
        return ::DefWindowProcA(hwnd, msg, wp, lp);
    return CalledBySystem(self->Form().Failures(), LRESULT{0}, [&] { return self->Message(hwnd, msg, wp, lp); });
}

LRESULT LabelWindow::Message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const WNDPROC system = systemProc_;
    if (Drawing().systemWay)
        return ::CallWindowProcA(system, hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(hwnd, &ps);
        Paint(dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wp)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_ENABLE: {
        // The system's label paints its own text at once on these; none of it may show.
        const bool shown = (::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown)
            ::CallWindowProcA(system, hwnd, WM_SETREDRAW, FALSE, 0);
        const LRESULT result = ::CallWindowProcA(system, hwnd, msg, wp, msg == WM_SETFONT ? FALSE : lp);
        if (shown) {
            ::CallWindowProcA(system, hwnd, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(hwnd, nullptr, TRUE);
        }
        return result;
    }
    default: return ::CallWindowProcA(system, hwnd, msg, wp, lp);
    }
}

// The text in the label's font, its glyphs' advances spread over the width meant, placed as
// the label's style says (centred, right or left; centred upright on one line), clipped to it.
void LabelWindow::Paint(HDC dc) const
{
    HWND hwnd = Handle();
    RECT r{};
    ::GetClientRect(hwnd, &r);
    ::FillRect(dc, &r, StaticColors(dc));
    if (!::IsWindowEnabled(hwnd))
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    const std::string& text = label_.Caption();
    if (text.empty())
        return;
    const Selection selected = Select(dc, Font());
    const int n = static_cast<int>(text.size());
    std::vector<int> ends(static_cast<size_t>(n));
    SIZE extent{};
    ::GetTextExtentExPointA(dc, text.c_str(), n, 0, nullptr, ends.data(), &extent);
    const TextDrawing& drawing = Drawing();
    std::vector<int> advances(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        advances[static_cast<size_t>(i)] = ends[static_cast<size_t>(i)] - (i > 0 ? ends[static_cast<size_t>(i - 1)] : 0) +
                                           (drawing.doubleStruck ? 1 : 0);
    const int width = MeantTextWidth();
    const std::vector<int> spread = SpreadAdvances(advances, width);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrA(hwnd, GWL_STYLE));
    int x = 0;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: x = (r.right - width) / 2; break;
    case SS_RIGHT: x = r.right - width; break;
    default: break;
    }
    const int y = (style & SS_CENTERIMAGE) ? (r.bottom - metrics.tmHeight) / 2 : 0;
    ::SetBkMode(dc, TRANSPARENT);
    ::ExtTextOutA(dc, x, y, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(n), spread.data());
    if (drawing.doubleStruck)
        ::ExtTextOutA(dc, x + 1, y, ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(n), spread.data());
}

} // namespace platform::win32
