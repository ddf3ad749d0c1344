#pragma once
// The system window of a control: a child of its form's window, of the standard class that
// a screen reader knows (STATIC, BUTTON, msctls_statusbar32).
#include <optional>
#include <string>

#include "platform/Graphics.h"
#include "platform/win32/Colors.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Picture.h"
#include "platform/win32/Win32Window.h"

namespace platform {
class TControl;
}

namespace platform::win32 {

class FormWindow;

// The property by which a label's window finds its ControlWindow.
inline constexpr char kLabelProperty[] = "Nestwatch.Label";

class ControlWindow : public Win32Window {
public:
    ControlWindow(FormWindow& form, TControl& control);
    ~ControlWindow() override;

    void Changed(Change what) override;
    void Show(ShowState) override {}
    TSize OuterSize() const override;
    void Activate() override {}
    HWND Handle() const override { return hwnd_.Get(); }

    TControl& Control() const { return control_; }
    bool IsButton() const { return kind_ == Kind::Button || kind_ == Kind::BitBtn; }
    // A button the system draws, which can look like the default one.
    bool IsPushButton() const { return kind_ == Kind::Button; }

    // From the form's window procedure.
    void Draw(const DRAWITEMSTRUCT& item) const;
    // The colours of a label (WM_CTLCOLORSTATIC); null for any other control.
    HBRUSH StaticColors(HDC dc) const;
    void ShowAsDefault(bool asDefault);
    void FormFontChanged();

private:
    enum class Kind { Label, Bevel, StatusBar, Button, BitBtn, Image };
    static Kind KindOf(const TControl& control);
    DWORD Style() const;
    std::string WindowText() const;
    RECT Bounds() const;
    int TextWidth() const;
    void ApplyBounds();
    void ApplyFont(bool redraw);
    void ApplyText();
    void LoadPicture();
    void DrawBevel(const DRAWITEMSTRUCT& item) const;
    void DrawBitBtn(const DRAWITEMSTRUCT& item) const;
    void DrawImage(const DRAWITEMSTRUCT& item) const;

    // A label whose font is not the named face as the system draws it paints its text itself,
    // as wide as the layout means it (the standard window keeps its text, class and styles);
    // LabelText.cpp.
    static LRESULT CALLBACK LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT LabelMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    const TextDrawing& LabelDrawing() const;
    int MeantTextWidth() const;
    void PaintLabel(HDC dc) const;

    FormWindow& form_;
    TControl& control_;
    Kind kind_;
    ColorBrush brush_;
    UniqueFont ownFont_;
    std::optional<Picture> picture_;
    WNDPROC systemLabelProc_ = nullptr;
    mutable std::optional<std::pair<std::string, TextDrawing>> drawing_; // for the caption and font it names
    mutable TFont drawingFont_;
    UniqueWindow hwnd_; // last, so it goes first
};

} // namespace platform::win32
