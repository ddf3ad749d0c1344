#pragma once
// A label: a STATIC window with the label's text on one line, in its colours. Where its font
// is not the named face as the system draws it, the label paints the text itself, as wide as
// the layout means it; the window keeps its text, class and styles for screen readers.
#include <optional>
#include <string>
#include <utility>

#include "platform/Graphics.h"
#include "platform/win32/Colors.h"
#include "platform/win32/ControlWindow.h"
#include "platform/win32/Fonts.h"

namespace platform {
class TLabel;
}

namespace platform::win32 {

class LabelWindow final : public ControlWindow {
public:
    LabelWindow(FormWindow& form, TLabel& label);
    ~LabelWindow() override;

    HBRUSH StaticColors(HDC dc) const override;

private:
    int Width() const override;
    void TextChanged() override;
    void FontChanged() override;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    const TextDrawing& Drawing() const;
    // The width of the text as the system draws it, or as the layout means it.
    int TextWidth() const;
    int MeantTextWidth() const;
    void Paint(HDC dc) const;

    TLabel& label_;
    ColorBrush brush_;
    WNDPROC systemProc_ = nullptr;
    mutable std::optional<std::pair<std::string, TextDrawing>> drawing_; // for the caption and font it names
    mutable TFont drawingFont_;
};

} // namespace platform::win32
