#pragma once
// A status bar: the system's msctls_statusbar32 with one simple text, placed where the layout
// says rather than where the bar would place itself.
#include "platform/win32/ControlWindow.h"

namespace platform {
class TStatusBar;
}

namespace platform::win32 {

class StatusBarWindow final : public ControlWindow {
public:
    StatusBarWindow(FormWindow& form, TStatusBar& bar);

private:
    std::string WindowText() const override { return {}; }
    void TextChanged() override;

    TStatusBar& bar_;
};

} // namespace platform::win32
