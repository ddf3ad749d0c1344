#pragma once
// The About box: names the program and its version; closes itself once, 2.5 s after it was
// created.
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Timer.h"

class TfrmAbout : public platform::TForm {
public:
    explicit TfrmAbout(platform::TComponent* owner);

    platform::TButton* OKButton;
    platform::TImage* ProgramIcon;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TLabel* Label4;
    platform::TLabel* Label5;
    platform::TLabel* Label6;
    platform::TTimer* Timer1;

    void Timer1Timer(platform::TObject* sender);
};

extern TfrmAbout* frmAbout;
