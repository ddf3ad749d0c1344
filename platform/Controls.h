#pragma once
// The visual controls of a form. Each is a real child window on the system; the object holds
// the settings and tells its native window what changed.
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "platform/WindowSystem.h"

namespace platform {

class TForm;

enum class TAlign { alNone, alBottom };
enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    virtual const char* ClassName() const = 0;
    TForm* ParentForm() const { return parent_; }

    const TRect& BoundsRect() const { return bounds_; }
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    void SetBounds(const TRect& r);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The control's own font when it has one, else the form's.
    const TFont& Font() const;
    bool ParentFont() const { return parentFont_; }
    TColor Color() const { return color_; }

    bool TabStop() const { return tabStop_; }
    int TabOrder() const { return tabOrder_; }
    TAlign Align() const { return align_; }

    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

    // What the window system calls for the user's click: ignored while the control or its
    // form is disabled or hidden; the handler runs guarded.
    void UserClick();
    virtual void Click();

    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;
    // The bounds as the layout gives them times bounds.num / bounds.den, the own font's height
    // times font.num / font.den, rounded to nearest; the native window is told.
    struct Ratio {
        int num, den;
    };
    virtual void Scale(Ratio bounds, Ratio font);
    // Keeps the bounds and the own font as they are now as the layout's.
    void KeepDesign();
    // The bounds and the character height of the font as the layout gives them, unscaled.
    const TRect& DesignBounds() const { return designBounds_; }
    const std::string& DesignCaption() const { return designCaption_; }
    int DesignFontHeight() const;

    // The name assistive technology announces for a control without a caption of its own
    // (a picture button, a picture); the layout's Hint.
    const std::string& Hint() const { return hint_; }

    void CreateNative();
    NativeWindow* Native() const { return native_.get(); }

protected:
    // The window system's window for this kind of control.
    virtual std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) = 0;
    void Changed(Change what)
    {
        if (native_)
            native_->Changed(what);
    }
    bool tabStop_ = false;
    TColor color_ = clBtnFace;

private:
    TForm* parent_;
    TRect bounds_;
    TRect designBounds_;
    int designFontHeight_ = 0;
    std::string designCaption_;
    std::string caption_;
    std::string hint_;
    bool enabled_ = true;
    bool visible_ = true;
    bool parentFont_ = true;
    TFont font_;
    int tabOrder_ = -1;
    TAlign align_ = TAlign::alNone;
    TNotifyEvent onClick_;
    std::unique_ptr<NativeWindow> native_;
};

class TLabel : public TControl {
public:
    static constexpr const char* kClassName = "TLabel";
    using TControl::TControl;
    const char* ClassName() const override { return kClassName; }
    TAlignment Alignment() const { return alignment_; }
    bool AutoSize() const { return autoSize_; }
    bool Transparent() const { return transparent_; }
    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) override
    {
        return ws.CreateControlWindow(*this, parent);
    }

private:
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool autoSize_ = true;
    bool transparent_ = false;
};

enum class TBevelShape { bsBox, bsFrame };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
    static constexpr const char* kClassName = "TBevel";
    using TControl::TControl;
    const char* ClassName() const override { return kClassName; }
    TBevelShape Shape() const { return shape_; }
    TBevelStyle Style() const { return style_; }
    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) override
    {
        return ws.CreateControlWindow(*this, parent);
    }

private:
    TBevelShape shape_ = TBevelShape::bsBox;
    TBevelStyle style_ = TBevelStyle::bsLowered;
};

class TStatusBar : public TControl {
public:
    static constexpr const char* kClassName = "TStatusBar";
    using TControl::TControl;
    const char* ClassName() const override { return kClassName; }
    bool SimplePanel() const { return simplePanel_; }
    const std::string& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::string& text);
    bool SizeGrip() const { return sizeGrip_; }
    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) override
    {
        return ws.CreateControlWindow(*this, parent);
    }

private:
    bool simplePanel_ = false;
    std::string simpleText_;
    bool sizeGrip_ = true;
};

class TButton : public TControl {
public:
    static constexpr const char* kClassName = "TButton";
    explicit TButton(TComponent* owner);
    const char* ClassName() const override { return kClassName; }
    bool Default() const { return default_; }
    int ModalResult() const { return modalResult_; }
    // Sets the form's modal result when the button has one, then runs OnClick.
    void Click() override;
    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) override
    {
        return ws.CreateControlWindow(*this, parent);
    }

private:
    bool default_ = false;
    int modalResult_ = 0;
};

// A button that shows a bitmap; the colour of its bottom-left pixel is transparent.
class TBitBtn : public TButton {
public:
    static constexpr const char* kClassName = "TBitBtn";
    using TButton::TButton;
    const char* ClassName() const override { return kClassName; }
    const std::string& Glyph() const { return glyph_; } // the bitmap's resource name
    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) override
    {
        return ws.CreateControlWindow(*this, parent);
    }

private:
    std::string glyph_;
};

class TImage : public TControl {
public:
    static constexpr const char* kClassName = "TImage";
    using TControl::TControl;
    const char* ClassName() const override { return kClassName; }
    const std::string& Picture() const { return picture_; } // the bitmap's resource name
    bool Stretch() const { return stretch_; }
    bool Transparent() const { return transparent_; }
    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

protected:
    std::unique_ptr<NativeWindow> MakeNative(WindowSystem& ws, TForm& parent) override
    {
        return ws.CreateControlWindow(*this, parent);
    }

private:
    std::string picture_;
    bool stretch_ = false;
    bool transparent_ = false;
};

} // namespace platform
