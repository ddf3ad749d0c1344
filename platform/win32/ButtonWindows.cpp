/*
 * Turns the notifications of a BUTTON into clicks on the platform object and into the form's
 * choice of the button that looks like the default one. Each kind creates its window in its own
 * constructor and then sets the font, without a redraw. From then on a push button switches its
 * style when the form asks, while a picture button repaints itself from the glyph it has loaded.
 */
#include "platform/win32/ButtonWindows.h"

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {

ButtonWindow::ButtonWindow(FormWindow& form, TButton& button) : ControlWindow(form, button), button_(button) {}

DWORD ButtonWindow::ButtonStyle() const
{
    return BS_NOTIFY | (button_.TabStop() ? WS_TABSTOP : 0);
}

bool ButtonWindow::IsDefault() const
{
    return button_.Default();
}

bool ButtonWindow::Command(WORD notification)
{
    switch (notification) {
    case BN_CLICKED: button_.UserClick(); break;
    case BN_SETFOCUS: Form().ShowDefault(Handle()); break;
    // Null gives the default look back to the button whose Default is set. When the focus goes to
    // another button, that one's BN_SETFOCUS follows and names it.
    case BN_KILLFOCUS: Form().ShowDefault(nullptr); break;
    default: break;
    }
    return true;
}

PushButtonWindow::PushButtonWindow(FormWindow& form, TButton& button) : ButtonWindow(form, button)
{
    Create(WC_BUTTONA, ButtonStyle() | (button.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    ApplyFont(false);
}

void PushButtonWindow::ShowAsDefault(HWND focusedButton)
{
    const bool asDefault = focusedButton ? Handle() == focusedButton : Button().Default();
    // The present look is read from the window, not remembered, and BM_SETSTYLE goes out just on a
    // difference, which saves a repaint.
    const auto style = static_cast<UINT>(::GetWindowLongPtrA(Handle(), GWL_STYLE));
    const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (isDefault != asDefault)
        ::SendMessageA(Handle(), BM_SETSTYLE, asDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

GlyphButtonWindow::GlyphButtonWindow(FormWindow& form, TBitBtn& button)
    : ButtonWindow(form, button), glyphButton_(button), glyph_(LoadPicture(form.System().Instance(), button.Glyph()))
{
    // BS_OWNERDRAW is a button type of its own and excludes BS_DEFPUSHBUTTON, so this kind leaves
    // ShowAsDefault at its empty base version.
    Create(WC_BUTTONA, ButtonStyle() | BS_OWNERDRAW);
    ApplyFont(false);
}

void GlyphButtonWindow::PictureChanged()
{
    glyph_ = LoadPicture(Form().System().Instance(), glyphButton_.Glyph());
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void GlyphButtonWindow::Draw(const DRAWITEMSTRUCT& item) const
{
    RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    UINT state = DFCS_BUTTONPUSH;
    if (pushed)
        state |= DFCS_PUSHED;
    if (item.itemState & ODS_DISABLED)
        state |= DFCS_INACTIVE;
    ::DrawFrameControl(item.hDC, &r, DFC_BUTTON, state);
    if (glyph_) {
        // The glyph at the form's whole multiple, as far as the button's face holds it.
        const TSize s = glyph_->Size();
        // Room for an edge on both sides: with SM_CXEDGE at 2, a face of 75 by 25 leaves 71 by 21.
        const int face = 2 * ::GetSystemMetrics(SM_CXEDGE);
        const int k = WholeMultiple(s, {r.right - r.left - face, r.bottom - r.top - face},
                                    Form().Form().PixelMultiple());
        const int w = s.Width * k, h = s.Height * k;
        const int shift = pushed ? 1 : 0;
        // Centred, and a pixel further right and down while pushed: a glyph 32 wide on a face of
        // 75 starts at 21, pushed at 22.
        const int x = r.left + (r.right - r.left - w) / 2 + shift;
        const int y = r.top + (r.bottom - r.top - h) / 2 + shift;
        glyph_->Draw(item.hDC, {x, y, x + w, y + h}, true);
    }
    if (item.itemState & ODS_FOCUS) {
        RECT focus = r;
        ::InflateRect(&focus, -4, -4);
        ::DrawFocusRect(item.hDC, &focus);
    }
}

} // namespace platform::win32
