#pragma once
// A picture: an owner-drawn STATIC window that draws a bitmap of the program on the form's
// background, as it is or stretched to the largest whole multiple its bounds hold.
#include <optional>

#include "platform/win32/ControlWindow.h"
#include "platform/win32/Picture.h"

namespace platform {
class TImage;
}

namespace platform::win32 {

class PictureWindow final : public ControlWindow {
public:
    PictureWindow(FormWindow& form, TImage& image);
    void Draw(const DRAWITEMSTRUCT& item) const override;

private:
    std::string WindowText() const override { return CaptionOrHint(); }
    void FontChanged() override {} // draws no text
    void PictureChanged() override;

    TImage& image_;
    std::optional<Picture> picture_;
};

} // namespace platform::win32
