// The sit cycle: once a sit period, link to the game, poke the egg-care macro, request the
// item and drop the reply, close.
#include "gamelink/GameServer.h"
#include "sitter/EggCareMacro.h"
#include "sitter/StatusTexts.h"
#include "ui/MainWindow.h"

using namespace sitter;

namespace {

// Marks the conversation as the cycle's for as long as the cycle runs, on every path.
class CycleMark {
public:
    explicit CycleMark(platform::TComponent& conversation) : conversation_(conversation)
    {
        conversation_.SetTag(kCycleRunning);
    }
    ~CycleMark() { conversation_.SetTag(0); }
    CycleMark(const CycleMark&) = delete;
    CycleMark& operator=(const CycleMark&) = delete;

private:
    platform::TComponent& conversation_;
};

} // namespace

void TfrmNestwatch::tmrNestwatchTimer(platform::TObject*)
{
    // A tick that comes while a cycle waits for its reply does not start a second cycle.
    if (DdeClientConv1->Tag() == kCycleRunning)
        return;
    const CycleMark mark(*DdeClientConv1);

    tmrNestwatch->SetEnabled(false);
    if (!DdeClientConv1->SetLink(gamelink::kService, gamelink::kTopic)) {
        LoseConnection();
        return;
    }
    pnlStatus->SetSimpleText(kConnected);
    if (!DdeClientConv1->PokeData(gamelink::kItem, kEggCareMacro)) {
        LoseConnection(); // the conversation stays open until the next link closes it
        return;
    }
    delete[] DdeClientConv1->RequestData(gamelink::kItem);
    DdeClientConv1->CloseLink();
    // With the flag set the timer has been on since the open event, and this changes
    // nothing. A Stop clicked while the request waited has cleared the flag: keep it off.
    if (tmrNestwatch->Tag() == kSitRequested)
        tmrNestwatch->SetEnabled(true);
}
