/*
 * Binds the main form's components and event handlers by name and loads its layout. Creation
 * centres the window and sets the first status text; showing it runs the About box, then enables
 * the connection timer. The About button reopens that same form.
 */
#include "ui/MainWindow.h"

#include "platform/Application.h"
#include "sitter/StatusTexts.h"
#include "ui/About.h"

TfrmNestwatch* frmNestwatch = nullptr;

TfrmNestwatch::TfrmNestwatch(platform::TComponent* owner) : TForm(owner)
{
    Bind("DdeClientConv1", DdeClientConv1);
    Bind("tmrConnection", tmrConnection);
    Bind("pnlStatus", pnlStatus);
    Bind("cmdAbout", cmdAbout);
    Bind("tmrNestwatch", tmrNestwatch);
    Bind("Bevel1", Bevel1);
    Bind("lblStatus", lblStatus);
    Bind("cmdToggle", cmdToggle);
    BindHandler("FormCreate", &TfrmNestwatch::FormCreate);
    BindHandler("tmrConnectionTimer", &TfrmNestwatch::tmrConnectionTimer);
    BindHandler("DdeClientConv1Open", &TfrmNestwatch::DdeClientConv1Open);
    BindHandler("cmdAboutClick", &TfrmNestwatch::cmdAboutClick);
    BindHandler("FormShow", &TfrmNestwatch::FormShow);
    BindHandler("tmrNestwatchTimer", &TfrmNestwatch::tmrNestwatchTimer);
    BindHandler("cmdToggleClick", &TfrmNestwatch::cmdToggleClick);
    LoadLayout("frmNestwatch", "TfrmNestwatch");
}

void TfrmNestwatch::FormCreate(platform::TObject*)
{
    // Integer division truncates toward zero; the window is not kept on the screen.
    const platform::TSize screen = platform::Application->WindowSystem().ScreenSize();
    // A screen 600 high and a window 400 high give 100; a window 700 high gives -50, above the top
    // edge.
    SetTop((screen.Height - Height()) / 2);
    SetLeft((screen.Width - Width()) / 2);
    pnlStatus->SetSimpleText(sitter::kAttemptingToConnect);
}

void TfrmNestwatch::FormShow(platform::TObject*)
{
    // frmAbout starts null, so it must be created before this form is shown. The modal call
    // returns once the box closes, which holds back the connection timer until then.
    frmAbout->ShowModal();
    tmrConnection->SetEnabled(true);
}

void TfrmNestwatch::cmdAboutClick(platform::TObject*)
{
    frmAbout->ShowModal();
}
