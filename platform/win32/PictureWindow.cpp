#include "platform/win32/PictureWindow.h"

#include <climits>

#include "platform/Controls.h"
#include "platform/win32/FormWindow.h"
#include "platform/win32/Win32WindowSystem.h"

namespace platform::win32 {

PictureWindow::PictureWindow(FormWindow& form, TImage& image)
    : ControlWindow(form, image), image_(image), picture_(LoadPicture(form.System().Instance(), image.Picture()))
{
    Create(WC_STATICA, SS_OWNERDRAW);
}

void PictureWindow::PictureChanged()
{
    picture_ = LoadPicture(Form().System().Instance(), image_.Picture());
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void PictureWindow::Draw(const DRAWITEMSTRUCT& item) const
{
    RECT r = item.rcItem;
    ::FillRect(item.hDC, &r, Form().Background().Get());
    if (!picture_)
        return;
    // Stretched, the picture fills its bounds at the largest whole multiple they hold, centred
    // in them, so its pixels stay square; at 96 dpi that is the bounds themselves.
    const TSize s = picture_->Size();
    RECT dest{r.left, r.top, r.left + s.Width, r.top + s.Height};
    if (image_.Stretch()) {
        const int k = WholeMultiple(s, {r.right - r.left, r.bottom - r.top}, INT_MAX);
        const int w = s.Width * k, h = s.Height * k;
        const int x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
        dest = {x, y, x + w, y + h};
    }
    picture_->Draw(item.hDC, dest, image_.Transparent());
}

} // namespace platform::win32
