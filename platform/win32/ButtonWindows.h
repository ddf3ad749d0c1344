#pragma once
// The buttons: BUTTON windows that report their clicks and focus to the form. A push button
// is drawn by the system with its caption; a picture button draws its glyph itself.
#include <optional>
#include <string>

#include "platform/win32/ControlWindow.h"
#include "platform/win32/Picture.h"

namespace platform {
class TButton;
class TBitBtn;
} // namespace platform

namespace platform::win32 {

class ButtonWindow : public ControlWindow {
public:
    bool Command(WORD notification) override;
    bool IsButton() const override { return true; }
    bool IsDefault() const override;

protected:
    ButtonWindow(FormWindow& form, TButton& button);
    // The styles of every button: notifications of focus, a tab stop where the layout says.
    DWORD ButtonStyle() const;
    const TButton& Button() const { return button_; }

private:
    TButton& button_;
};

// A push button the system draws, which looks like the default one while it is.
class PushButtonWindow final : public ButtonWindow {
public:
    PushButtonWindow(FormWindow& form, TButton& button);
    void ShowAsDefault(HWND focusedButton) override;
};

// A button that shows its glyph, at the form's whole multiple, on a face the system draws.
class GlyphButtonWindow final : public ButtonWindow {
public:
    GlyphButtonWindow(FormWindow& form, TBitBtn& button);
    void Draw(const DRAWITEMSTRUCT& item) const override;

private:
    std::string WindowText() const override { return CaptionOrHint(); }
    void PictureChanged() override;

    TBitBtn& glyphButton_;
    std::optional<Picture> glyph_;
};

} // namespace platform::win32
