/*
 * Binds the About form's controls and timer handler by name, then loads its layout; the timer's
 * first tick closes the form.
 */
#include "ui/About.h"

TfrmAbout* frmAbout = nullptr;

TfrmAbout::TfrmAbout(platform::TComponent* owner) : TForm(owner)
{
    Bind("OKButton", OKButton);
    Bind("ProgramIcon", ProgramIcon);
    Bind("Label1", Label1);
    Bind("Label2", Label2);
    Bind("Label3", Label3);
    Bind("Label4", Label4);
    Bind("Label5", Label5);
    Bind("Label6", Label6);
    Bind("Timer1", Timer1);
    BindHandler("Timer1Timer", &TfrmAbout::Timer1Timer);
    LoadLayout("frmAbout", "TfrmAbout");
}

void TfrmAbout::Timer1Timer(platform::TObject*)
{
    // Stops later ticks from closing the form when it is reopened.
    Timer1->SetEnabled(false);
    Close();
}
