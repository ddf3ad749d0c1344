// A sit cycle's request waits in a loop that dispatches the thread's messages, as the system's
// modal loop does: the About box and the closing of the main window come in the middle of it.
#include "SitterFixture.h"

#include "platform/Ddeml.h"

using namespace sitter_test;

namespace {

class WaitThatDispatches : public Sitter {
protected:
    void SetUp() override
    {
        platform.dde.replyDelayMs = 8000;
        Start();
        ws.Advance(1000); // Ready
        Click();          // Active
        cycle_ = ws.TimerDue(frmNestwatch->tmrNestwatch->Handle());
    }
    uint64_t cycle_ = 0;
};

TEST_F(WaitThatDispatches, TheAboutBoxOpensInsideTheWaitAndTheReplyWaitsForItToClose)
{
    bool aboutUp = false;
    ws.At(cycle_ + 2000, [] { frmNestwatch->cmdAbout->UserClick(); });
    ws.At(cycle_ + 2001, [&] { aboutUp = frmAbout->Visible(); });
    ws.At(cycle_ + 15000, [] { frmAbout->OKButton->UserClick(); });
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_TRUE(aboutUp);
    // The reply came at 8 s, inside the box's loop; the cycle ended when the box had closed.
    EXPECT_EQ(ws.Now(), cycle_ + 15000);
    ASSERT_FALSE(platform.dde.transactions.empty());
    EXPECT_TRUE(platform.dde.transactions.back().succeeded);
    EXPECT_EQ(platform.dde.calls.abandonTransaction, 0);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(ws.TimerDue(frmNestwatch->tmrNestwatch->Handle()), cycle_ + 30000) << "the sit period stays";
    EXPECT_TRUE(EverythingReleased());
}

TEST_F(WaitThatDispatches, ClosingTheMainWindowEndsTheWaitAtOnce)
{
    ws.At(cycle_ + 3000, [] { frmNestwatch->UserClose(); });
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), cycle_ + 3000);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(platform.dde.calls.abandonTransaction, 1);
    EXPECT_EQ(platform.dde.PendingTransactions(), 0u);
    EXPECT_TRUE(EverythingReleased()); // the cycle closed its conversation on the way out
}

TEST_F(WaitThatDispatches, ARequestNeverAnsweredGivesUpAtTenSecondsAndIsAbandoned)
{
    platform.dde.noReply = true;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), cycle_ + 10000);
    EXPECT_EQ(platform.dde.calls.abandonTransaction, 1);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(ws.TimerDue(frmNestwatch->tmrNestwatch->Handle()), cycle_ + 30000);
    EXPECT_TRUE(EverythingReleased());
}

} // namespace
