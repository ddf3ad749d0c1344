// The sitter controller: probing the game, Start and Stop, the open event and the steps
// after a lost connection. Its whole state lives in the main window's components.
#include "gamelink/GameServer.h"
#include "sitter/StatusTexts.h"
#include "ui/MainWindow.h"

using namespace sitter;

namespace {

// After its first probe (at the timer's own second), the connection timer probes this often.
constexpr unsigned kProbePeriodMs = 10000;

} // namespace

void TfrmNestwatch::DdeClientConv1Open(platform::TObject*)
{
    cmdToggle->SetEnabled(true);
    if (tmrNestwatch->Tag() == kSitRequested) {
        tmrNestwatch->SetEnabled(true);
        tmrConnection->SetEnabled(false);
        lblStatus->SetCaption(kActive);
    }
}

void TfrmNestwatch::cmdToggleClick(platform::TObject*)
{
    // Byte for byte, case and length included: only the exact caption starts.
    if (cmdToggle->Caption() == kStart) {
        tmrNestwatch->SetTag(kSitRequested);
        tmrNestwatch->SetEnabled(true);
        tmrConnection->SetEnabled(false);
        cmdToggle->SetCaption(kStop);
        lblStatus->SetCaption(kActive);
    } else {
        tmrNestwatch->SetTag(0);
        tmrNestwatch->SetEnabled(false);
        tmrConnection->SetEnabled(true);
        cmdToggle->SetCaption(kStart);
        lblStatus->SetCaption(kInactive);
    }
}

void TfrmNestwatch::tmrConnectionTimer(platform::TObject*)
{
    // Where the system's DDE waits dispatch messages, a tick can come while a sit cycle
    // waits for its reply; linking now would close the cycle's conversation. Skip this
    // probe: the timer stays on and the next one comes a period later.
    if (DdeClientConv1->Tag() == kCycleRunning)
        return;
    tmrConnection->SetEnabled(false);
    if (DdeClientConv1->SetLink(gamelink::kService, gamelink::kTopic)) {
        pnlStatus->SetSimpleText(kConnected);
        tmrConnection->SetInterval(kProbePeriodMs);
        DdeClientConv1->CloseLink();
        tmrConnection->SetEnabled(true);
    } else {
        pnlStatus->SetSimpleText(kNotConnected);
        tmrConnection->SetInterval(kProbePeriodMs);
        tmrConnection->SetEnabled(true);
        cmdToggle->SetEnabled(false);
    }
}

void TfrmNestwatch::LoseConnection()
{
    cmdToggle->SetEnabled(false);
    tmrNestwatch->SetEnabled(false);
    pnlStatus->SetSimpleText(kNotConnected);
    tmrConnection->SetInterval(kProbePeriodMs);
    tmrConnection->SetEnabled(true);
    lblStatus->SetCaption(kLostConnection);
}
