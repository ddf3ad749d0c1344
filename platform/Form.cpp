#include "platform/Form.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Layout.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The entry of that name in one of the form's lists of named entries, or null.
template <class Entries>
auto* EntryNamed(Entries& entries, const std::string& name)
{
    for (auto& entry : entries)
        if (entry.name == name)
            return &entry;
    return static_cast<decltype(&*entries.begin())>(nullptr);
}

} // namespace

TForm::TForm(TComponent* owner) : TComponent(owner) {}

TForm::~TForm()
{
    // Controls and components go first, while the form's window still exists.
    DestroyComponents();
    native_.reset();
}

void TForm::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    // Stored before the notice, since Changed carries only the kind of change and not the new
    // text.
    caption_ = caption;
    if (native_)
        native_->Changed(Change::Text);
}

int TForm::Width() const
{
    // Until the window exists there is no frame to measure, so the client width stands in for the
    // outer one.
    return native_ ? native_->OuterSize().Width : clientWidth_;
}

int TForm::Height() const
{
    return native_ ? native_->OuterSize().Height : clientHeight_;
}

void TForm::SetLeft(int left)
{
    left_ = left;
    if (native_)
        native_->Changed(Change::Bounds);
}

void TForm::SetTop(int top)
{
    top_ = top;
    if (native_)
        native_->Changed(Change::Bounds);
}

void TForm::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (native_)
        native_->Changed(Change::Enabled);
}

void TForm::CenterOnScreen()
{
    const TSize screen = Application->WindowSystem().ScreenSize();
    // A window larger than the screen starts at 0 instead of off its edge: a width of 1000 on a
    // screen of 800 would give -100.
    left_ = std::max(0, (screen.Width - Width()) / 2);
    top_ = std::max(0, (screen.Height - Height()) / 2);
    if (native_)
        native_->Changed(Change::Bounds);
}

void TForm::Show()
{
    if (visible_)
        return;
    // Set before OnShow runs, so a Show from the handler returns at once and a Hide from it can be
    // noticed below.
    visible_ = true;
    if (onShow_) {
        TNotifyEvent handler = onShow_;
        Application->Guard(this, [&] { handler(this); });
    }
    if (!visible_)
        return; // OnShow hid it again
    // Centres on the first showing only. Resetting position_ lets later showings keep the place
    // the window has by then.
    if (position_ == TPosition::poScreenCenter) {
        CenterOnScreen();
        position_ = TPosition::poDesigned;
    }
    if (native_) {
        // SetWindowState only stores the state, so a change made while the form is visible waits
        // for the next Show that follows a Hide.
        switch (windowState_) {
        case TWindowState::wsMaximized: native_->Show(ShowState::Maximized); break;
        case TWindowState::wsMinimized: native_->Show(ShowState::Minimized); break;
        case TWindowState::wsNormal: native_->Show(ShowState::Normal); break;
        }
    }
}

void TForm::Hide()
{
    if (!visible_)
        return;
    visible_ = false;
    if (native_)
        native_->Show(ShowState::Hidden);
}

void TForm::Close()
{
    // A modal form is not hidden here: the result ends the loop in ShowModal, which enables the
    // other forms before it hides this one.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    Hide();
    if (Application->MainForm() == this)
        Application->Terminate();
}

void TForm::UserClose()
{
    Application->Guard(this, [this] { Close(); });
}

int TForm::ShowModal()
{
    // Show does nothing on a visible form, and a second modal run would share modal_ and
    // modalResult_ with the first.
    if (visible_ || modal_)
        throw EInvalidOperation("Cannot make a visible window modal");
    WindowSystem& ws = Application->WindowSystem();
    // Noted before the other forms are disabled and this one is shown, so that activation can go
    // back to it at the end.
    TForm* previous = ws.ActiveForm();
    const std::vector<TForm*> disabled = Application->DisableOtherForms(this);
    modal_ = true;
    // Cleared before Show, because a result left from an earlier showing would end the loop at
    // once, while one set by OnShow must count.
    modalResult_ = mrNone;
    try {
        Show();
        ws.RunLoop([this] { return modalResult_ != mrNone || Application->Terminated(); });
    } catch (...) {
        // Undoes the modal state on the way out, or the other forms would stay disabled after the
        // exception.
        Application->EnableForms(disabled);
        modal_ = false;
        Hide();
        throw;
    }
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel; // the application is ending
    // Enable the others before hiding, so the system does not hand activation to another
    // program in between.
    Application->EnableForms(disabled);
    Hide();
    modal_ = false;
    if (previous && previous != this && previous->Native())
        previous->Native()->Activate();
    return modalResult_;
}

TForm::Binding& TForm::BindingNamed(const std::string& name)
{
    if (Binding* binding = EntryNamed(bindings_, name))
        return *binding;
    return bindings_.emplace_back(Binding{name, {}, {}});
}

TNotifyEvent& TForm::HandlerNamed(const std::string& name)
{
    if (NamedHandler* entry = EntryNamed(handlers_, name))
        return entry->handler;
    return handlers_.emplace_back(NamedHandler{name, {}}).handler;
}

TNotifyEvent TForm::FindHandler(const LayoutValue& name) const
{
    if (const NamedHandler* entry = EntryNamed(handlers_, name.AsName()))
        return entry->handler;
    throw ELayoutError("Layout line " + DecimalText(name.line) + ": no handler \"" + name.text + "\"");
}

void TForm::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    // A lambda, so that a value is read as a number only in the branches that expect one.
    const auto number = [&] { return static_cast<int>(p.value.AsNumber()); };
    if (p.name == "Caption")
        caption_ = p.value.AsText();
    else if (p.name == "Left")
        left_ = number();
    else if (p.name == "Top")
        top_ = number();
    else if (p.name == "ClientWidth")
        clientWidth_ = number();
    else if (p.name == "ClientHeight")
        clientHeight_ = number();
    else if (p.name == "TextHeight")
        textHeight_ = number();
    else if (p.name == "PixelsPerInch") {
        if (number() != kDesignDpi)
            UnknownProperty(p);
    } else if (p.name == "Color")
        color_ = ReadColor(p.value);
    else if (p.name == "Icon")
        icon_ = p.value.AsName();
    else if (p.name == "Visible")
        visible_ = p.value.AsBool();
    else if (p.name == "BorderStyle")
        borderStyle_ =
            ReadChoice<TBorderStyle>(p, {{"bsSingle", TBorderStyle::bsSingle}, {"bsDialog", TBorderStyle::bsDialog}});
    else if (p.name == "BorderIcons") {
        // The set replaces the default: biSystemMenu alone removes the minimize button, and only a
        // listed biMinimize brings it back.
        minimizeButton_ = false;
        for (const auto& icon : p.value.AsSet()) {
            if (icon == "biMinimize")
                minimizeButton_ = true;
            else if (icon != "biSystemMenu")
                UnknownProperty(p);
        }
    } else if (p.name == "Position")
        position_ =
            ReadChoice<TPosition>(p, {{"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}});
    else if (p.name == "OnCreate")
        onCreate_ = handlers(p.value);
    else if (p.name == "OnShow")
        onShow_ = handlers(p.value);
    else if (!ReadFontProperty(font_, p))
        TComponent::ReadProperty(p, handlers);
}

// Layout sizes follow the text height and the form's font follows the DPI. With a design text
// height of 13, a client width of 300 at text height 16 becomes 369. Values that are not positive
// leave everything as it was, which also keeps zero out of the divisor.
void TForm::ScaleTo(int textHeight, int dpi)
{
    if (textHeight <= 0 || designTextHeight_ <= 0 || dpi <= 0)
        return;
    const int num = textHeight, den = designTextHeight_;
    clientWidth_ = MulDiv(designClientWidth_, num, den);
    clientHeight_ = MulDiv(designClientHeight_, num, den);
    font_.Height = ScaleToDpi(designFont_.Height, dpi);
    textHeight_ = textHeight;
    dpi_ = dpi;
    if (native_)
        native_->Changed(Change::Font);
    for (auto* control : controls_)
        control->Scale({num, den}, {dpi, kDesignDpi});
}

int TForm::PixelMultiple() const
{
    // Integer division drops the fraction: against a design height of 13, 25 still gives 1 and 26
    // gives 2.
    return designTextHeight_ > 0 ? std::max(1, textHeight_ / designTextHeight_) : 1;
}

void TForm::LoadLayout(const std::string& formName, const std::string& className)
{
    WindowSystem& ws = Application->WindowSystem();
    const std::vector<LayoutSection> sections = ParseLayout(ws.LoadLayout(formName), formName);
    const LayoutSection& self = sections.front();
    if (self.name != formName || self.className != className)
        throw ELayoutError("Layout " + formName + " describes " + self.name + ": " + self.className + ", not " +
                           formName + ": " + className);
    SetName(formName);
    const HandlerResolver handlers = [this](const LayoutValue& name) { return FindHandler(name); };
    const bool visibleAtLoad = visible_;
    for (const auto& p : self.properties)
        ReadProperty(p, handlers);
    if (visible_ != visibleAtLoad && visible_)
        throw ELayoutError("Layout " + formName + ": a form is created hidden");

    for (size_t i = 1; i < sections.size(); ++i) {
        const LayoutSection& section = sections[i];
        Binding* const it = EntryNamed(bindings_, section.name);
        if (!it)
            throw ELayoutError("Layout " + formName + ", line " + DecimalText(section.line) +
                               ": the form has no member \"" + section.name + "\"");
        if (it->className != section.className)
            throw ELayoutError("Layout " + formName + ", line " + DecimalText(section.line) + ": \"" +
                               section.name + "\" is a " + it->className + ", not a " + section.className);
        const auto create = std::move(it->create);
        it->create = nullptr; // each member once
        TComponent* component = create();
        component->SetName(section.name);
        if (auto* control = dynamic_cast<TControl*>(component))
            controls_.push_back(control);
        for (const auto& p : section.properties)
            component->ReadProperty(p, handlers);
        component->Loaded();
    }
    for (const auto& binding : bindings_)
        if (binding.create)
            throw ELayoutError("Layout " + formName + " lacks the member \"" + binding.name + "\"");

    designTextHeight_ = textHeight_;
    designClientWidth_ = clientWidth_;
    designClientHeight_ = clientHeight_;
    designFont_ = font_;
    for (auto* control : controls_)
        control->KeepDesign();
    const int systemTextHeight = ws.TextHeight(font_.Name, font_.Height), dpi = ws.Dpi();
    if (systemTextHeight != textHeight_ || dpi != dpi_)
        ScaleTo(systemTextHeight, dpi);
    native_ = ws.CreateFormWindow(*this);
    for (auto* control : controls_)
        control->CreateNative();
    if (onCreate_) {
        TNotifyEvent handler = onCreate_;
        Application->Guard(this, [&] { handler(this); });
    }
}

} // namespace platform
