#pragma once
// What the system window of every control has in common: a child of its form's window, of the
// standard class that a screen reader knows (STATIC, BUTTON, msctls_statusbar32), placed,
// enabled, shown and given its font as the platform object says. Each kind of control is a
// class of its own beside this one, made by Win32WindowSystem::CreateControlWindow.
#include <string>

#include "platform/win32/Handles.h"
#include "platform/win32/Win32Window.h"

namespace platform {
class TControl;
}

namespace platform::win32 {

class FormWindow;

class ControlWindow : public Win32Window {
public:
    ~ControlWindow() override;
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    void Changed(Change what) override;
    void Show(ShowState) override {}
    TSize OuterSize() const override;
    void Activate() override {}
    HWND Handle() const override { return hwnd_.Get(); }

    TControl& Control() const { return control_; }
    void FormFontChanged();

    // What the form's window procedure hands on for the control; a kind without the message
    // leaves it.
    // WM_COMMAND with the control's notification code; true when taken.
    virtual bool Command(WORD) { return false; }
    // WM_DRAWITEM of an owner-drawn control.
    virtual void Draw(const DRAWITEMSTRUCT&) const {}
    // WM_CTLCOLORSTATIC: the brush of the background, the colours set in dc; null for the
    // system's own.
    virtual HBRUSH StaticColors(HDC) const { return nullptr; }

    // The buttons: Enter presses the focused one, else the default one; the focused push
    // button looks like the default one, and with no button focused the Default one does.
    virtual bool IsButton() const { return false; }
    virtual bool IsDefault() const { return false; }
    virtual void ShowAsDefault(HWND /*focusedButton*/) {}

protected:
    ControlWindow(FormWindow& form, TControl& control);
    // Makes the system window, in the styles every control has and those of its kind; the
    // constructor of each kind calls it first.
    void Create(const char* windowClass, DWORD kindStyle);

    FormWindow& Form() const { return form_; }
    // The control's own font, else the form's.
    HFONT Font() const;
    void ApplyFont(bool redraw);
    void ApplyBounds();
    // The text screen readers announce: what the control's window holds. A control that draws
    // no text of its own (a picture button, a picture, a bevel) carries its hint there.
    virtual std::string WindowText() const;
    std::string CaptionOrHint() const;
    // The width the window has; the layout's, unless the kind sizes itself.
    virtual int Width() const;
    virtual void TextChanged();
    virtual void FontChanged() { ApplyFont(true); }
    virtual void PictureChanged() {}

private:
    RECT Bounds() const;

    FormWindow& form_;
    TControl& control_;
    UniqueFont ownFont_;
    UniqueWindow hwnd_; // last, so it goes first
};

} // namespace platform::win32
