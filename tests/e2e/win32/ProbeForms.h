/*
 * Ties entries of a form layout to typed members, so that tests can reach each control as a field.
 * Each constructor first registers its members, and in the first form the click handler, under the
 * names the layout uses, and loads the layout last. The owner is only passed on to the base form.
 */
#pragma once
// The backend's own test forms; their layouts are resources of the test program.
#include "platform/Controls.h"
#include "platform/Form.h"

class TfrmProbe : public platform::TForm {
public:
    explicit TfrmProbe(platform::TComponent* owner) : TForm(owner)
    {
        Bind("Bevel1", Bevel1);
        Bind("lblStatus", lblStatus);
        Bind("pnlStatus", pnlStatus);
        Bind("cmdAbout", cmdAbout);
        Bind("cmdToggle", cmdToggle);
        Bind("imgPicture", imgPicture);
        Bind("lblNote", lblNote);
        BindHandler("Clicked", &TfrmProbe::Clicked);
        LoadLayout("frmProbe", "TfrmProbe");
    }
    // Shared by the buttons: lastClicked tells which one was pressed, and clicks shows that a
    // press was counted once or not at all.
    void Clicked(platform::TObject* sender) { lastClicked = sender; ++clicks; }

    platform::TBevel* Bevel1;
    platform::TLabel* lblStatus;
    platform::TStatusBar* pnlStatus;
    platform::TBitBtn* cmdAbout;
    platform::TButton* cmdToggle;
    platform::TImage* imgPicture;
    platform::TLabel* lblNote;
    platform::TObject* lastClicked = nullptr;
    int clicks = 0;
};

class TfrmProbeBox : public platform::TForm {
public:
    explicit TfrmProbeBox(platform::TComponent* owner) : TForm(owner)
    {
        Bind("Label1", Label1);
        Bind("OKButton", OKButton);
        LoadLayout("frmProbeBox", "TfrmProbeBox");
    }
    platform::TLabel* Label1;
    platform::TButton* OKButton;
};
