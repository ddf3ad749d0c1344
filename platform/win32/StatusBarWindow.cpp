#include "platform/win32/StatusBarWindow.h"

#include "platform/Controls.h"

namespace platform::win32 {

StatusBarWindow::StatusBarWindow(FormWindow& form, TStatusBar& bar) : ControlWindow(form, bar), bar_(bar)
{
    Create(STATUSCLASSNAMEA, CCS_NOPARENTALIGN | CCS_NORESIZE | (bar.SizeGrip() ? SBARS_SIZEGRIP : 0));
    ApplyFont(false);
    ::SendMessageA(Handle(), SB_SIMPLE, bar.SimplePanel(), 0);
    TextChanged();
}

void StatusBarWindow::TextChanged()
{
    const auto text = reinterpret_cast<LPARAM>(bar_.SimpleText().c_str());
    ::SendMessageA(Handle(), SB_SETTEXTA, SB_SIMPLEID, text);
    // The first panel, unseen while the bar is simple, carries the same text so that
    // WM_GETTEXT reads the status line too.
    ::SendMessageA(Handle(), SB_SETTEXTA, 0, text);
}

} // namespace platform::win32
