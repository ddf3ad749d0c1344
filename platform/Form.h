#pragma once
// A top-level window described by a stored layout.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "platform/WindowSystem.h"

namespace platform {

enum class TBorderStyle { bsSingle, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    bool HasMinimizeButton() const { return minimizeButton_; }
    TPosition Position() const { return position_; }
    TColor Color() const { return color_; }
    const TFont& Font() const { return font_; }
    const std::string& Icon() const { return icon_; } // the icon's resource name, or empty

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    // The outer size, frame and caption included.
    int Width() const;
    int Height() const;
    int Left() const { return left_; }
    int Top() const { return top_; }
    // Each moves the window, hidden or not.
    void SetLeft(int left);
    void SetTop(int top);

    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state) { windowState_ = state; }

    // OnShow runs before the window appears on the screen.
    void Show();
    void Hide();
    // Ends a modal showing with mrCancel; otherwise hides the window, and closing the main
    // form ends the program.
    void Close();
    // Shows the form with every other window of the program disabled and runs a nested loop
    // until the modal result is set; returns it.
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // What the window system calls when the user asks to close the window.
    void UserClose();

    // The controls in the order the layout created them.
    const std::vector<TControl*>& Controls() const { return controls_; }
    NativeWindow* Native() const { return native_.get(); }

    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

    // The layout scaled to a system text height and DPI: client area and control bounds in
    // proportion to the text height / the layout's own (13), fonts to the DPI / 96, always
    // from the stored values, so scaling again and again never drifts. The native windows
    // are told.
    void ScaleTo(int textHeight, int dpi);
    int TextHeight() const { return textHeight_; }
    int Dpi() const { return dpi_; }
    // The layout's own text height and form font, unscaled.
    int DesignTextHeight() const { return designTextHeight_; }
    const TFont& DesignFont() const { return designFont_; }
    // The whole multiple at which pictures are drawn: pixels stay square and sharp.
    int PixelMultiple() const;

protected:
    // A member that the layout's section of that name creates.
    template <class C>
    void Bind(const std::string& name, C*& field)
    {
        field = nullptr;
        Binding& binding = BindingNamed(name);
        binding.className = C::kClassName;
        binding.create = [this, &field] {
            field = new C(this);
            return static_cast<TComponent*>(field);
        };
    }
    // A handler that the layout's settings name.
    template <class F>
    void BindHandler(const std::string& name, void (F::*method)(TObject*))
    {
        F* self = static_cast<F*>(this);
        HandlerNamed(name) = [self, method](TObject* sender) { (self->*method)(sender); };
    }
    // Reads the stored layout: the form's settings, then its components in their stored
    // order; creates the windows; runs OnCreate. Throws ELayoutError when it cannot.
    void LoadLayout(const std::string& formName, const std::string& className);

private:
    struct Binding {
        std::string name;
        std::string className;
        std::function<TComponent*()> create;
    };
    struct NamedHandler {
        std::string name;
        TNotifyEvent handler;
    };
    // The entry of that name, made empty at the end if there is none.
    Binding& BindingNamed(const std::string& name);
    TNotifyEvent& HandlerNamed(const std::string& name);
    TNotifyEvent FindHandler(const LayoutValue& name) const;
    void CenterOnScreen();

    // A form has a few dozen members and handlers at most: lists in the order bound, searched
    // in turn (a tree's code would be the C++ runtime's, built for the Pentium Pro).
    std::vector<Binding> bindings_;
    std::vector<NamedHandler> handlers_;
    std::vector<TControl*> controls_;

    std::string caption_;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    bool minimizeButton_ = true;
    TPosition position_ = TPosition::poDesigned;
    TColor color_ = clBtnFace;
    TFont font_;
    std::string icon_;
    int textHeight_ = 13;
    int dpi_ = kDesignDpi;
    int clientWidth_ = 0, clientHeight_ = 0;
    // As the layout gives them.
    int designTextHeight_ = 13;
    int designClientWidth_ = 0, designClientHeight_ = 0;
    TFont designFont_;
    int left_ = 0, top_ = 0;
    bool visible_ = false;
    bool enabled_ = true;
    bool modal_ = false;
    int modalResult_ = mrNone;
    TWindowState windowState_ = TWindowState::wsNormal;
    TNotifyEvent onCreate_, onShow_;
    std::unique_ptr<NativeWindow> native_;
};

} // namespace platform
