/*
 * Holds the state of a form's controls and passes changes on to their native windows. Setters
 * ignore an equal value, otherwise store it and notify; ReadProperty writes the fields directly
 * without notifying, and settings a class does not know go up to its base. KeepDesign records the
 * layout's values and Scale computes from them, so KeepDesign has to come first. The user's clicks
 * enter through UserClick, which guards the handler.
 */
#include "platform/Controls.h"

#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Layout.h"

namespace platform {

// An owner that is not a form leaves parent_ null: the control then uses its own font and gets no
// native window.
TControl::TControl(TComponent* owner) : TComponent(owner), parent_(dynamic_cast<TForm*>(owner)) {}

TControl::~TControl() = default;

void TControl::SetBounds(const TRect& r)
{
    if (r == bounds_)
        return;
    bounds_ = r;
    Changed(Change::Bounds);
}

void TControl::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Changed(Change::Text);
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Changed(Change::Enabled);
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    Changed(Change::Visible);
}

const TFont& TControl::Font() const
{
    // Looked up on each call, so a change to the form's font needs no copying into its controls.
    if (parentFont_ && parent_)
        return parent_->Font();
    return font_;
}

void TControl::UserClick()
{
    // The form's flag is tested as well because DisableOtherForms clears only that one; the
    // control's own stays true.
    if (!enabled_ || !visible_ || (parent_ && !parent_->Enabled()))
        return;
    Application->Guard(this, [this] { Click(); });
}

void TControl::Click()
{
    if (onClick_) {
        // Runs a copy, so the handler may replace or clear onClick_ without destroying the
        // function being executed.
        TNotifyEvent handler = onClick_;
        handler(this);
    }
}

void TControl::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    const auto number = [&] { return static_cast<int>(p.value.AsNumber()); };
    if (p.name == "Left")
        bounds_.Left = number();
    else if (p.name == "Top")
        bounds_.Top = number();
    else if (p.name == "Width")
        bounds_.Width = number();
    else if (p.name == "Height")
        bounds_.Height = number();
    else if (p.name == "Caption")
        caption_ = p.value.AsText();
    else if (p.name == "Hint")
        hint_ = p.value.AsText();
    else if (p.name == "Enabled")
        enabled_ = p.value.AsBool();
    else if (p.name == "Visible")
        visible_ = p.value.AsBool();
    else if (p.name == "TabStop")
        tabStop_ = p.value.AsBool();
    else if (p.name == "TabOrder")
        tabOrder_ = number();
    else if (p.name == "Color")
        color_ = ReadColor(p.value);
    else if (p.name == "ParentFont")
        parentFont_ = p.value.AsBool();
    else if (p.name == "Align") {
        // alBottom is the one alignment a layout may name; alNone is simply the default.
        if (p.value.AsName() != "alBottom")
            UnknownProperty(p);
        align_ = TAlign::alBottom;
    } else if (p.name == "OnClick")
        onClick_ = handlers(p.value);
    else if (p.name.rfind("Font.", 0) == 0) {
        // The first Font. setting starts from a copy of the form's font, so attributes the layout
        // leaves out keep the form's values. Later ones find parentFont_ false and add to that
        // copy. The form's font must therefore be read before its controls.
        if (parentFont_ && parent_)
            font_ = parent_->Font();
        parentFont_ = false;
        if (!ReadFontProperty(font_, p))
            UnknownProperty(p);
    } else
        TComponent::ReadProperty(p, handlers);
}

void TControl::KeepDesign()
{
    // Call this before any scaling; afterwards it would make the scaled values the new base.
    designBounds_ = bounds_;
    designFontHeight_ = font_.Height;
    designCaption_ = caption_;
}

int TControl::DesignFontHeight() const
{
    // With the form's font in use, designFontHeight_ does not describe what is shown, so the
    // form's design height is returned.
    return parentFont_ && parent_ ? parent_->DesignFont().Height : designFontHeight_;
}

void TControl::Scale(Ratio bounds, Ratio font)
{
    const TRect& d = designBounds_;
    const auto [num, den] = bounds;
    // Always computed from the design bounds, so rounding does not build up. A width of 75 at
    // 120/96 is 93.75 and becomes 94; scaling later at 96/96 gives 75 again, where 94 scaled back
    // by 96/120 would also depend on rounding.
    bounds_ = {MulDiv(d.Left, num, den), MulDiv(d.Top, num, den), MulDiv(d.Width, num, den),
               MulDiv(d.Height, num, den)};
    // A control on the form's font has no height of its own to scale, so it sends no font change
    // here.
    if (!parentFont_) {
        font_.Height = MulDiv(designFontHeight_, font.num, font.den);
        Changed(Change::Font);
    }
    Changed(Change::Bounds);
}

void TControl::CreateNative()
{
    // Repeated calls keep the existing window. Until one exists, Changed does nothing and the
    // settings just wait in the fields.
    if (!native_ && parent_)
        native_ = MakeNative(Application->WindowSystem(), *parent_);
}

void TLabel::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "Alignment")
        alignment_ = ReadChoice<TAlignment>(p, {{"taLeftJustify", TAlignment::taLeftJustify},
                                                {"taCenter", TAlignment::taCenter},
                                                {"taRightJustify", TAlignment::taRightJustify}});
    else if (p.name == "AutoSize")
        autoSize_ = p.value.AsBool();
    else if (p.name == "Transparent")
        transparent_ = p.value.AsBool();
    else
        TControl::ReadProperty(p, handlers);
}

void TBevel::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "Shape")
        shape_ = ReadChoice<TBevelShape>(p, {{"bsBox", TBevelShape::bsBox}, {"bsFrame", TBevelShape::bsFrame}});
    else if (p.name == "Style")
        style_ = ReadChoice<TBevelStyle>(p, {{"bsLowered", TBevelStyle::bsLowered}, {"bsRaised", TBevelStyle::bsRaised}});
    else
        TControl::ReadProperty(p, handlers);
}

void TStatusBar::SetSimpleText(const std::string& text)
{
    if (text == simpleText_)
        return;
    simpleText_ = text;
    // The same notice as for a caption, though caption_ itself is untouched.
    Changed(Change::Text);
}

void TStatusBar::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "SimplePanel")
        simplePanel_ = p.value.AsBool();
    else if (p.name == "SimpleText")
        simpleText_ = p.value.AsText();
    else if (p.name == "SizeGrip")
        sizeGrip_ = p.value.AsBool();
    else
        TControl::ReadProperty(p, handlers);
}

TButton::TButton(TComponent* owner) : TControl(owner)
{
    // TControl starts with false; a TabStop setting in the layout still overrides this.
    tabStop_ = true;
}

void TButton::Click()
{
    // Set before OnClick runs, so the handler can still replace it. Zero means the button has no
    // result and leaves the form's alone.
    if (modalResult_ != 0 && ParentForm())
        ParentForm()->SetModalResult(modalResult_);
    TControl::Click();
}

void TButton::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "Default")
        default_ = p.value.AsBool();
    else if (p.name == "ModalResult")
        modalResult_ = static_cast<int>(p.value.AsNumber());
    else
        TControl::ReadProperty(p, handlers);
}

void TBitBtn::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    // Just the resource name is kept; no bitmap is loaded at this point.
    if (p.name == "Glyph")
        glyph_ = p.value.AsName();
    else
        TButton::ReadProperty(p, handlers);
}

void TImage::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "Picture")
        picture_ = p.value.AsName();
    else if (p.name == "Stretch")
        stretch_ = p.value.AsBool();
    else if (p.name == "Transparent")
        transparent_ = p.value.AsBool();
    else
        TControl::ReadProperty(p, handlers);
}

} // namespace platform
