#pragma once
// The main window: status label, Start/Stop, About button, status bar, and the three
// non-visual components through which the sitter works.
#include "gamelink/DdeClientConvFix.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Timer.h"

class TfrmNestwatch : public platform::TForm {
public:
    explicit TfrmNestwatch(platform::TComponent* owner);

    TDdeClientConvFix* DdeClientConv1;
    platform::TTimer* tmrConnection;
    platform::TStatusBar* pnlStatus;
    platform::TBitBtn* cmdAbout;
    platform::TTimer* tmrNestwatch;
    platform::TBevel* Bevel1;
    platform::TLabel* lblStatus;
    platform::TButton* cmdToggle;

    void FormCreate(platform::TObject* sender);
    void tmrConnectionTimer(platform::TObject* sender);
    void DdeClientConv1Open(platform::TObject* sender);
    void cmdAboutClick(platform::TObject* sender);
    void FormShow(platform::TObject* sender);
    void tmrNestwatchTimer(platform::TObject* sender);
    void cmdToggleClick(platform::TObject* sender);

private:
    void LoseConnection();
};

extern TfrmNestwatch* frmNestwatch;
