/*
 * Carries the program from the first showing of the main form through the message loop to the
 * teardown. The flag terminated_ ties these together: Run hands the loop a test of it, and once it
 * is set Terminate does nothing. A failure that escapes a guarded handler goes through
 * HandleException to ShowException, which disables the other forms while its box is up.
 */
#include "platform/Application.h"

#include <exception>

#include "platform/ErrorText.h"
#include "platform/Form.h"

namespace platform {

TApplication* Application = nullptr;

TApplication::TApplication(platform::WindowSystem& windowSystem, int showCmd)
    : TComponent(nullptr), windowSystem_(windowSystem), showCmd_(showCmd)
{
}

TApplication::~TApplication()
{
    terminated_ = true;
    for (TForm* form : Forms())
        form->Hide();
    DestroyComponents();
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
    windowSystem_.TitleChanged(title_);
}

void TApplication::Run()
{
    TForm* main = mainForm_;
    if (main) {
        // Other values leave the form's state alone, so a form already set to minimized takes the
        // minimized path too.
        if (showCmd_ == kSwShowMaximized)
            main->SetWindowState(TWindowState::wsMaximized);
        else if (showCmd_ == kSwShowMinNoActive)
            main->SetWindowState(TWindowState::wsMinimized);
        if (main->WindowState() == TWindowState::wsMinimized) {
            // Nothing shows until the user restores the program; the first showing is then.
            windowSystem_.MinimizeApplication([this, main] {
                main->SetWindowState(TWindowState::wsNormal);
                Guard(main, [main] { main->Show(); });
            });
        } else {
            Guard(main, [main] { main->Show(); });
        }
    }
    // Terminate may have run while the form was being shown; then the loop is not entered.
    if (!terminated_ && windowSystem_.RunLoop([this] { return terminated_; }))
        terminated_ = true;
}

void TApplication::Terminate()
{
    if (terminated_)
        return;
    // Set before the quit is posted, so a repeated call posts no second one.
    terminated_ = true;
    windowSystem_.PostQuit();
}

void TApplication::ShowException(const Exception& e)
{
    const std::string text =
        ErrorDisplayText(e.Message(), [this](unsigned char b) { return windowSystem_.IsLeadByte(b); });
    TForm* previous = windowSystem_.ActiveForm();
    const std::vector<TForm*> disabled = DisableOtherForms(nullptr);
    windowSystem_.MessageBox(text, title_, kMbOk | kMbIconError);
    // Only forms disabled above come back; one that was already disabled stays so.
    EnableForms(disabled);
    if (previous && previous->Visible() && previous->Native())
        previous->Native()->Activate();
}

void TApplication::HandleException(TObject*)
{
    windowSystem_.ReleaseCapture();
    try {
        // Rethrows the exception in flight to sort it by type; with none in flight this would call
        // std::terminate.
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        // Not of the platform's tree, but a handler must never take the program down.
        ShowException(Exception(e.what()));
    } catch (...) {
        ShowException(Exception("An unknown failure occurred"));
    }
}

std::vector<TForm*> TApplication::Forms() const
{
    std::vector<TForm*> forms;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Component(i)))
            forms.push_back(form);
    return forms;
}

std::vector<TForm*> TApplication::DisableOtherForms(const TForm* except)
{
    std::vector<TForm*> disabled;
    for (TForm* form : Forms()) {
        if (form != except && form->Visible() && form->Enabled()) {
            form->SetEnabled(false);
            disabled.push_back(form);
        }
    }
    return disabled;
}

void TApplication::EnableForms(const std::vector<TForm*>& forms)
{
    // A form may be destroyed while the caller holds the list, so its pointers are compared with
    // the living forms before use.
    const std::vector<TForm*> alive = Forms();
    for (TForm* form : forms)
        for (TForm* a : alive)
            if (a == form)
                form->SetEnabled(true);
}

} // namespace platform
