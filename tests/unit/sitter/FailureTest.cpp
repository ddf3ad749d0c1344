// What the sitter does when the game fails it, and what a click means.
#include "SitterFixture.h"

using namespace sitter_test;

namespace {

TEST_F(Sitter, FailedLinkSendsNothingAndLeadsToLost)
{
    Start();
    ws.Advance(1000);
    Click();
    // The server goes down one millisecond before the cycle's tick, at 33500 after a click at
    // 3500, so the link itself fails and no poke is tried.
    TickOf(frmNestwatch->tmrNestwatch, false);
    EXPECT_EQ(Now(), RowState(Row::Lost));
    EXPECT_TRUE(Pokes().empty());
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(platform.dde.LiveConversations(), 0);
}

TEST_F(Sitter, FailedPokeLeavesTheConversationOpenUntilTheNextLink)
{
    Start();
    ws.Advance(1000);
    Click();
    platform.dde.refusePoke = true;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(Now(), RowState(Row::Lost));
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(platform.dde.LiveConversations(), 1); // left open
    platform.dde.refusePoke = false;
    // This tick's probe reaches the game too, so zero live conversations means that both the
    // leftover one and the probe's own were closed.
    TickOf(frmNestwatch->tmrConnection); // its link closes it first
    EXPECT_EQ(platform.dde.LiveConversations(), 0);
    EXPECT_EQ(Now(), RowState(Row::Resuming));
}

TEST_F(Sitter, RequestThatTimesOutChangesNothing)
{
    Start();
    ws.Advance(1000);
    Click();
    platform.dde.noReply = true;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(Now(), RowState(Row::Active));
    // Requests are counted by type, whether or not they succeeded, so the one that timed out still
    // counts.
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(EverythingReleased());
}

TEST_F(Sitter, EmptyReplyIsFreedAndChangesNothing)
{
    Start();
    ws.Advance(1000);
    Click();
    platform.dde.reply.clear();
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(EverythingReleased());
}

TEST_F(Sitter, EveryCycleSendsExactlyTheMacroWithItsNul)
{
    Start();
    ws.Advance(1000);
    Click();
    // With no delays set the five cycles come 30000 apart, the fifth on the last millisecond of
    // this advance.
    ws.Advance(30000 * 5);
    ASSERT_EQ(Pokes().size(), 5u);
    for (const auto& poke : Pokes())
        EXPECT_EQ(poke, kMacroBytes);
    EXPECT_EQ(kMacroBytes.size(), 249u);
    EXPECT_EQ(Requests(), 5u);
    EXPECT_TRUE(EverythingReleased());
}

TEST_F(Sitter, OnlyTheExactCaptionStartStarts)
{
    Start();
    ws.Advance(1000);
    frmNestwatch->cmdToggle->SetCaption("start");
    // Any caption but "Start" takes the stop path, which also puts the caption back. That is why,
    // after "Start " below, one click only resets and the next one starts.
    Click();
    EXPECT_EQ(frmNestwatch->tmrNestwatch->Tag(), 0);
    EXPECT_EQ(frmNestwatch->cmdToggle->Caption(), "Start");
    EXPECT_EQ(frmNestwatch->lblStatus->Caption(), "Nestwatch is Inactive");
    EXPECT_FALSE(frmNestwatch->tmrNestwatch->Enabled());
    frmNestwatch->cmdToggle->SetCaption("Start ");
    Click();
    EXPECT_EQ(frmNestwatch->tmrNestwatch->Tag(), 0);
    Click();
    EXPECT_EQ(frmNestwatch->tmrNestwatch->Tag(), 1);
}

TEST_F(Sitter, StartInTheGapAfterTheGameLeftIsAcceptedAndTheCycleFindsItGone)
{
    Start();
    ws.Advance(1000); // Ready
    ServerUp(false);
    // No probe has run since the game left, so the toggle is still usable. The click switches
    // probing off, which leaves the first cycle, 30000 later, to notice.
    Click();
    EXPECT_EQ(Now().line, "Connected to Creatures");
    EXPECT_EQ(Now(), RowState(Row::Active));
    ws.Advance(30000);
    EXPECT_EQ(Now(), RowState(Row::Lost));
}

TEST_F(Sitter, OpenEventWithTheFlagClearOnlyMakesTheToggleUsable)
{
    Start();
    // The flag is still 0, so the caption, the line and both timers must stay as the search left
    // them.
    frmNestwatch->DdeClientConv1Open(nullptr);
    State expected = RowState(Row::SearchingFirst);
    expected.toggleUsable = true;
    EXPECT_EQ(Now(), expected);
}

} // namespace
