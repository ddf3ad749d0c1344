// Where the system's DDE wait dispatches messages (Windows does, Wine does not), clicks and
// ticks can come while a sit cycle waits for its reply.
#include "SitterFixture.h"

#include "platform/Ddeml.h"

using namespace sitter_test;

namespace {

class DispatchingWait : public Sitter {
protected:
    void SetUp() override
    {
        platform.dde.onWait = [this](unsigned ms) { ws.Advance(ms); };
        platform.dde.replyDelayMs = 8000;
        Start();
        ws.Advance(1000); // Ready
        Click();          // Active
    }
};

TEST_F(DispatchingWait, StopDuringTheRequestIsNotUndoneByTheCycle)
{
    const uint64_t cycle = ws.TimerDue(frmNestwatch->tmrNestwatch->Handle());
    ws.At(cycle + 3000, [this] { Click(); }); // inside the request's wait
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), cycle + 8000); // the cycle ran to its end
    EXPECT_EQ(Now(), RowState(Row::Ready));
    EXPECT_FALSE(frmNestwatch->tmrNestwatch->Enabled());
    const size_t pokes = Pokes().size();
    ws.Advance(120000);
    EXPECT_EQ(Pokes().size(), pokes); // no more cycles after Stop
    EXPECT_TRUE(EverythingReleased());
}

TEST_F(DispatchingWait, ProbeDuringTheRequestLeavesTheCyclesConversationAlone)
{
    // A timer of our own ticks into the wait the way the connection timer's tick would.
    auto* intruder = new platform::TTimer(frmNestwatch);
    intruder->SetEnabled(false);
    intruder->SetInterval(2000);
    intruder->SetOnTimer([intruder](platform::TObject*) {
        intruder->SetEnabled(false);
        frmNestwatch->tmrConnectionTimer(frmNestwatch->tmrConnection);
    });
    const uint64_t cycle = ws.TimerDue(frmNestwatch->tmrNestwatch->Handle());
    ws.At(cycle + 100, [intruder] { intruder->SetEnabled(true); });
    const int connectsBefore = platform.dde.calls.connect;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(platform.dde.calls.connect, connectsBefore + 1); // only the cycle's own link
    ASSERT_FALSE(platform.dde.transactions.empty());
    const auto& request = platform.dde.transactions.back();
    EXPECT_EQ(request.type, platform::dde::kXtypRequest);
    EXPECT_TRUE(request.succeeded); // its conversation was still open when the reply came
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_TRUE(EverythingReleased());
}

TEST_F(DispatchingWait, TicksOfTheSitTimerDuringACycleStartNoSecondCycle)
{
    frmNestwatch->tmrNestwatch->SetInterval(5000); // shorter than the request's wait
    const uint64_t cycle = ws.TimerDue(frmNestwatch->tmrNestwatch->Handle());
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_GE(ws.Now(), cycle + 8000);
    EXPECT_EQ(platform.dde.calls.connect, 2); // the first probe and this cycle
    EXPECT_EQ(Now(), RowState(Row::Active));
}

} // namespace
