#pragma once
// A bevel: an owner-drawn STATIC window that draws a raised or sunken box or frame on the
// form's background.
#include "platform/win32/ControlWindow.h"

namespace platform {
class TBevel;
}

namespace platform::win32 {

class BevelWindow final : public ControlWindow {
public:
    BevelWindow(FormWindow& form, TBevel& bevel);
    void Draw(const DRAWITEMSTRUCT& item) const override;

private:
    std::string WindowText() const override { return CaptionOrHint(); }
    void FontChanged() override {} // draws no text

    TBevel& bevel_;
};

} // namespace platform::win32
