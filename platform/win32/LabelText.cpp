// How a label paints its text itself where its font is not the named face as the system draws
// it: in the font chosen, as wide as the layout means the text.
#include "platform/win32/ControlWindow.h"

#include <vector>

#include "platform/Controls.h"
#include "platform/FontChoice.h"
#include "platform/Form.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {

const TextDrawing& ControlWindow::LabelDrawing() const
{
    const std::string& text = control_.Caption();
    if (!drawing_ || drawing_->first != text || !(drawingFont_ == control_.Font())) {
        drawingFont_ = control_.Font();
        drawing_.emplace(text, form_.System().FontFaces().Drawing(drawingFont_, DesignOf(form_.Form(), control_), text));
    }
    return drawing_->second;
}

// The width the layout means for the label's text. Where the system lacks the named face's
// design size, a label that sizes itself still has that size's width of its stored text: the
// layout's own width for it.
int ControlWindow::MeantTextWidth() const
{
    const TextDrawing& drawing = LabelDrawing();
    const auto* label = dynamic_cast<const TLabel*>(&control_);
    if (!drawing.widthKnown && label && label->AutoSize() && control_.Caption() == control_.DesignCaption()) {
        const TForm& f = form_.Form();
        return MulDiv(control_.DesignBounds().Width, f.TextHeight(), f.DesignTextHeight());
    }
    return drawing.width;
}

LRESULT CALLBACK ControlWindow::LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = static_cast<ControlWindow*>(::GetPropA(hwnd, kLabelProperty));
    if (!self)
        return ::DefWindowProcA(hwnd, msg, wp, lp);
    return CalledBySystem(self->form_.Failures(), LRESULT{0}, [&] { return self->LabelMessage(hwnd, msg, wp, lp); });
}

LRESULT ControlWindow::LabelMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const WNDPROC system = systemLabelProc_;
    if (LabelDrawing().systemWay)
        return ::CallWindowProcA(system, hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ::BeginPaint(hwnd, &ps);
        PaintLabel(dc);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: PaintLabel(reinterpret_cast<HDC>(wp)); return 0;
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
void ControlWindow::PaintLabel(HDC dc) const
{
    HWND hwnd = hwnd_.Get();
    RECT r{};
    ::GetClientRect(hwnd, &r);
    if (HBRUSH brush = StaticColors(dc))
        ::FillRect(dc, &r, brush);
    if (!::IsWindowEnabled(hwnd))
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    const std::string& text = control_.Caption();
    if (text.empty())
        return;
    Selection selected(dc, ownFont_ ? ownFont_.Get() : form_.Font());
    const int n = static_cast<int>(text.size());
    std::vector<int> ends(static_cast<size_t>(n));
    SIZE extent{};
    ::GetTextExtentExPointA(dc, text.c_str(), n, 0, nullptr, ends.data(), &extent);
    const TextDrawing& drawing = LabelDrawing();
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
