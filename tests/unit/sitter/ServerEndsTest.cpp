// The game ends a conversation of its own accord, at some moment of a sit cycle. Windows tells
// the client; Wine does not, keeps the conversation in the client's DDE instance and refuses
// every later connection of that instance to the game. Either way the next link connects, once the
// game's thread takes messages again.
#include "SitterFixture.h"

#include <ostream>

#include "platform/Ddeml.h"

using namespace sitter_test;
namespace dde = platform::dde;

namespace {

// In its confirm: before the poke can go (here the poke fails, and the sitter is lost until
// the next probe). The game's thread stalls 25 s in the request, and the game ends the
// conversation while it stalls: 15 s in, while the cycle waits for the stalled thread after
// its request gave up (at 10 s), or 22 s in, once that wait too has given up (at 20 s) and the
// conversation waits to be ended when the game answers again.
enum class Moment { InItsConfirm, BetweenPokeAndRequest, WhileTheRequestWaits, WhileTheCloseWaits, AfterTheCloseGaveUp };
struct EndCase {
    const char* name;
    Moment moment;
    bool wine; // not told, and the conversation stays in the instance
    bool lost; // the cycle's poke failed
    uint64_t cycleMs; // the cycle ends this long after its tick, at the latest
};
void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerEnds : public Sitter, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override
    {
        platform.dde.notifyServerDisconnect = !GetParam().wine;
        platform.dde.keepEndedConversations = GetParam().wine;
        platform.dde.replyDelayMs = 3000;
        Start();
        ws.Advance(1000); // Ready
        Click();          // Active
    }

    // The game ends the next cycle's conversation at the case's moment.
    void EndTheNextCycle()
    {
        auto& fake = platform.dde;
        switch (GetParam().moment) {
        case Moment::InItsConfirm: fake.dropAfterOpen = true; break;
        case Moment::BetweenPokeAndRequest:
            fake.onTransaction = [this](const platform::testing::FakeDdeTransaction& t) {
                if (t.type == dde::kXtypPoke)
                    ws.Post([this] { platform.dde.EndConversations(); });
            };
            break;
        case Moment::WhileTheRequestWaits: EndInTheRequest(1000); break;
        case Moment::WhileTheCloseWaits:
            fake.replyDelayMs = 25000;
            EndInTheRequest(15000);
            break;
        case Moment::AfterTheCloseGaveUp:
            fake.replyDelayMs = 25000;
            EndInTheRequest(22000);
            break;
        }
    }
    void EndInTheRequest(unsigned ms)
    {
        platform.dde.onTransaction = [this, ms](const platform::testing::FakeDdeTransaction& t) {
            if (t.type == dde::kXtypRequest)
                ws.After(ms, [this] { platform.dde.EndConversations(); });
        };
    }
    void BehaveAgain()
    {
        platform.dde.dropAfterOpen = false;
        platform.dde.onTransaction = nullptr;
        platform.dde.replyDelayMs = 3000;
    }
};

} // namespace

TEST_P(ServerEnds, TheNextLinkConnectsAgainAndTheSitterGoesOn)
{
    EndTheNextCycle();
    const uint64_t first = ws.TimerDue(frmNestwatch->tmrNestwatch->Handle());
    TickOf(frmNestwatch->tmrNestwatch);
    BehaveAgain();
    EXPECT_LE(ws.Now(), first + GetParam().cycleMs) << "the wait gave up when the conversation ended";
    // Only a conversation still open when the wait for the stalled game gave up waits to end.
    EXPECT_EQ(frmNestwatch->DdeClientConv1->EndingLate(), GetParam().moment == Moment::AfterTheCloseGaveUp);
    if (GetParam().lost) {
        EXPECT_EQ(Now(), RowState(Row::Lost));
        EXPECT_EQ(ws.TimerDue(frmNestwatch->tmrConnection->Handle()), ws.Now() + 10000);
        TickOf(frmNestwatch->tmrConnection);
        ASSERT_FALSE(platform.dde.connects.empty());
        EXPECT_TRUE(platform.dde.connects.back().answered) << "the first probe reached the game";
        EXPECT_EQ(Now(), RowState(Row::Resuming));
    } else {
        EXPECT_EQ(Now(), RowState(Row::Active));
        EXPECT_EQ(ws.TimerDue(frmNestwatch->tmrNestwatch->Handle()), first + 30000) << "the sit period stays";
    }

    const size_t pokes = Pokes().size();
    const int connects = platform.dde.calls.connect;
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_GE(platform.dde.calls.connect, connects + 1); // probes go on while resuming
    ASSERT_FALSE(platform.dde.connects.empty());
    EXPECT_TRUE(platform.dde.connects.back().answered) << "the game was reached again";
    EXPECT_EQ(Pokes().size(), pokes + 1);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(platform.dde.KeptConversations(), 0u);
    // Wine's instance could not forget the ended conversation: the cycle got a fresh one.
    EXPECT_EQ(platform.dde.calls.initialize, GetParam().wine ? 2 : 1);
    EXPECT_TRUE(EverythingReleased());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ServerEnds,
    ::testing::Values(EndCase{"InItsConfirmOnWine", Moment::InItsConfirm, true, true, 2999},
                      EndCase{"InItsConfirmOnWindows", Moment::InItsConfirm, false, true, 2999},
                      EndCase{"BetweenPokeAndRequestOnWine", Moment::BetweenPokeAndRequest, true, false, 2999},
                      EndCase{"BetweenPokeAndRequestOnWindows", Moment::BetweenPokeAndRequest, false, false, 2999},
                      EndCase{"WhileTheRequestWaitsOnWine", Moment::WhileTheRequestWaits, true, false, 2999},
                      EndCase{"WhileTheRequestWaitsOnWindows", Moment::WhileTheRequestWaits, false, false, 2999},
                      EndCase{"WhileTheCloseWaitsOnWine", Moment::WhileTheCloseWaits, true, false, 15000},
                      EndCase{"WhileTheCloseWaitsOnWindows", Moment::WhileTheCloseWaits, false, false, 15000},
                      EndCase{"AfterTheCloseGaveUpOnWine", Moment::AfterTheCloseGaveUp, true, false, 20000},
                      EndCase{"AfterTheCloseGaveUpOnWindows", Moment::AfterTheCloseGaveUp, false, false, 20000}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

namespace {

// The game ends the conversation 15 s into a request, and its thread stays stalled for 30 s
// more, past the next cycle.
class EndInALongStall : public ServerEnds {};

} // namespace

// The next cycle's link fails at once, as does every probe, until the game's thread takes
// messages again: it has taken none for longer than the library waits (Wine's broadcast passes
// a hung thread by); the conversation is out of the way, ended by the game (Windows) or gone
// with the old instance (Wine). The first probe after the stall reaches the game.
TEST_P(EndInALongStall, KeepsTheGameUnreachableUntilItsThreadRunsAgain)
{
    platform.dde.replyDelayMs = 45000;
    EndInTheRequest(15000);
    const uint64_t first = ws.TimerDue(frmNestwatch->tmrNestwatch->Handle());
    TickOf(frmNestwatch->tmrNestwatch);
    BehaveAgain();
    EXPECT_EQ(ws.Now(), first + 15000);
    EXPECT_EQ(Now(), RowState(Row::Active));

    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(ws.Now(), first + 30000) << "the link failed at once";
    EXPECT_EQ(Now(), RowState(Row::Lost));
    EXPECT_EQ(platform.dde.calls.initialize, GetParam().wine ? 2 : 1);
    TickOf(frmNestwatch->tmrConnection);
    EXPECT_EQ(Now(), RowState(Row::Lost));
    ASSERT_FALSE(platform.dde.connects.empty());
    EXPECT_FALSE(platform.dde.connects.back().answered);
    EXPECT_EQ(platform.dde.blockedMs, 0u);

    ws.Advance(first + 45000 - ws.Now());
    TickOf(frmNestwatch->tmrConnection);
    EXPECT_TRUE(platform.dde.connects.back().answered) << "the first probe after the stall reaches the game";
    EXPECT_EQ(Now(), RowState(Row::Resuming));
    TickOf(frmNestwatch->tmrNestwatch);
    EXPECT_EQ(Now(), RowState(Row::Active));
    EXPECT_EQ(Pokes().size(), 2u);
    EXPECT_EQ(platform.dde.KeptConversations(), 0u);
    EXPECT_TRUE(EverythingReleased());
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, EndInALongStall,
    ::testing::Values(EndCase{"OnWine", Moment::WhileTheCloseWaits, true, false, 15000},
                      EndCase{"OnWindows", Moment::WhileTheCloseWaits, false, false, 15000}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
