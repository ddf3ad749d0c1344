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
    const int disconnects = platform.dde.calls.disconnect;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_FALSE(frmNestwatch->Visible());
    // The wait ended at the close (3 s), and so did the conversation, its end posted to the
    // busy game: Wine's DdeDisconnect would have waited for its acknowledgement, 5 s here and up
    // to 10 s.
    EXPECT_EQ(ws.Now(), cycle_ + 3000);
    EXPECT_EQ(platform.dde.blockedMs, 0u);
    EXPECT_EQ(platform.dde.calls.endWithoutWaiting, 1);
    EXPECT_EQ(platform.dde.calls.disconnect, disconnects);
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

namespace {

struct LateCase {
    const char* name;
    unsigned replyMs;    // the game's thread answers the request this late
    uint64_t cycleEndMs; // after the cycle's tick
    bool answered;
    bool endsLater; // the game is still stalled when the cycle ends: its answer ends the conversation
    int pings;      // the cycle's close asked the game's thread for a sign of life
};
class LateGame : public WaitThatDispatches, public ::testing::WithParamInterface<LateCase> {};

} // namespace

// A request the game answers late gives up at 10 s; the cycle then waits, dispatching, for the
// game's thread to take messages again before it ends the conversation (at most 10 s more);
// a game stalled longer still gets its conversation ended when it answers. Ending it holds up
// nothing.
TEST_P(LateGame, TheCycleWaitsForTheGameWithoutBlockingAndKeepsItsPeriod)
{
    platform.dde.replyDelayMs = GetParam().replyMs;
    bool stopTaken = false;
    ws.At(cycle_ + 5000, [&] {
        Click(); // Stop, inside the request's wait
        stopTaken = frmNestwatch->cmdToggle->Caption() == "Start";
        Click(); // Start again
    });
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_TRUE(stopTaken);
    EXPECT_EQ(ws.Now(), cycle_ + GetParam().cycleEndMs);
    EXPECT_EQ(platform.dde.transactions.back().succeeded, GetParam().answered);
    EXPECT_EQ(platform.dde.blockedMs, 0u) << "ending the conversation held the thread";
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(platform.dde.LiveConversations(), GetParam().endsLater ? 1u : 0u);
    ws.Advance(cycle_ + GetParam().replyMs - ws.Now());
    EXPECT_EQ(platform.dde.LiveConversations(), 0u) << "ended once the game answered";
    EXPECT_EQ(platform.dde.blockedMs, 0u);
    // Start again inside the wait: the first cycle after it comes 30 s after that click.
    EXPECT_EQ(ws.TimerDue(frmNestwatch->tmrNestwatch->Handle()), cycle_ + 5000 + 30000);
    EXPECT_TRUE(EverythingReleased());
    EXPECT_EQ(platform.dde.calls.pingPartner, GetParam().pings);

    // The game answers at once again: the next cycle's close has nothing to wait for.
    platform.dde.replyDelayMs = 0;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(platform.dde.calls.pingPartner, GetParam().pings) << "a later close pinged the game";
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_TRUE(EverythingReleased());
}

INSTANTIATE_TEST_SUITE_P(Stalls, LateGame,
                         ::testing::Values(LateCase{"AnsweredInTime", 9500, 9500, true, false, 0},
                                           LateCase{"TwelveSeconds", 12000, 12000, false, false, 1},
                                           LateCase{"TwentyFiveSeconds", 25000, 20000, false, true, 1}),
                         [](const ::testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

// The game dies (it is killed, say) while its stalled thread holds a conversation that waits to
// be ended: the system answers the cycle's ping for the dead thread, the conversation is ended
// as far as the library can, and once the game runs again the first probe reaches it.
TEST_F(WaitThatDispatches, AGameThatDiesWhileItsConversationWaitsToEndIsFoundAgainByTheFirstProbe)
{
    platform.dde.replyDelayMs = 25000;
    ws.At(cycle_ + 22000, [this] { platform.dde.ServerDies(); });
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), cycle_ + 20000);
    ASSERT_TRUE(frmNestwatch->DdeClientConv1->EndingLate());
    ws.Advance(cycle_ + 22000 - ws.Now());
    EXPECT_FALSE(frmNestwatch->DdeClientConv1->EndingLate());
    EXPECT_EQ(platform.dde.LiveConversations(), 0u);

    // The next cycle finds no game: lost, until the game is back.
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), cycle_ + 30000);
    EXPECT_EQ(Now(), RowState(Row::Lost));
    TickOf(frmNestwatch->tmrConnection);
    EXPECT_EQ(Now(), RowState(Row::Lost));
    platform.dde.replyDelayMs = 0;
    TickOf(frmNestwatch->tmrConnection, true);
    ASSERT_FALSE(platform.dde.connects.empty());
    EXPECT_TRUE(platform.dde.connects.back().answered) << "the first probe after the game is back reaches it";
    EXPECT_EQ(Now(), RowState(Row::Resuming));
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(Pokes().size(), 2u);
    EXPECT_TRUE(EverythingReleased());
}

// The game stalls past the next cycle. That cycle's link fails at once: the library holds the
// conversation that waits to be ended, to the same service and topic (Wine refuses a second one),
// and the game's thread has taken no message for half a minute (Wine's broadcast passes a hung
// thread by). The sitter is lost, the probes fail too, without blocking, until the game answers
// and its conversation has ended; the first probe after that reaches it.
TEST_F(WaitThatDispatches, AGameStalledPastTheNextCycleIsLostUntilItsConversationHasEnded)
{
    platform.dde.replyDelayMs = 45000;
    TickOf(frmNestwatch->tmrNestwatch);
    ASSERT_TRUE(frmNestwatch->DdeClientConv1->EndingLate());
    platform.dde.replyDelayMs = 0;

    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), cycle_ + 30000) << "the link failed at once";
    EXPECT_EQ(Now(), RowState(Row::Lost));
    ASSERT_FALSE(platform.dde.connects.empty());
    EXPECT_FALSE(platform.dde.connects.back().answered);
    EXPECT_EQ(platform.dde.winExecs.size(), 1u) << "a failed link asks for the game to be started";
    TickOf(frmNestwatch->tmrConnection);
    EXPECT_EQ(ws.Now(), cycle_ + 40000);
    EXPECT_EQ(Now(), RowState(Row::Lost));
    EXPECT_TRUE(frmNestwatch->DdeClientConv1->EndingLate());
    EXPECT_EQ(platform.dde.blockedMs, 0u);

    ws.Advance(cycle_ + 45000 - ws.Now()); // the game answers: its conversation ends
    EXPECT_FALSE(frmNestwatch->DdeClientConv1->EndingLate());
    EXPECT_EQ(platform.dde.LiveConversations(), 0u);
    TickOf(frmNestwatch->tmrConnection);
    EXPECT_TRUE(platform.dde.connects.back().answered) << "the first probe after the game answered reaches it";
    EXPECT_EQ(Now(), RowState(Row::Resuming));
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(Pokes().size(), 2u);
    EXPECT_EQ(platform.dde.blockedMs, 0u);
    EXPECT_TRUE(EverythingReleased());
}
