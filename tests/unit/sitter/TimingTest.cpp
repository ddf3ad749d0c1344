// When probes and sit cycles come, in virtual time.
#include "SitterFixture.h"

using namespace sitter_test;

namespace {

// Times of every connect the game saw, by kind.
struct Seen {
    std::vector<uint64_t> probes, cycles;
};

class Timing : public Sitter {
protected:
    // Records each link attempt as a probe or a cycle, by which handler is running.
    void Watch(uint64_t probeTakes = 0)
    {
        frmNestwatch->tmrConnection->SetOnTimer([this, probeTakes](platform::TObject* s) {
            seen.probes.push_back(ws.Now());
            ws.AdvanceWithoutDispatch(probeTakes); // a slow link
            frmNestwatch->tmrConnectionTimer(s);
        });
        frmNestwatch->tmrNestwatch->SetOnTimer([this](platform::TObject* s) {
            seen.cycles.push_back(ws.Now());
            frmNestwatch->tmrNestwatchTimer(s);
        });
    }
    Seen seen;
};

TEST_F(Timing, FirstProbeAfter1000ThenEvery10000AfterItWasSwitchedOn)
{
    Start();
    Watch(700); // a slow probe adds its duration to the period
    ws.Advance(40000);
    EXPECT_EQ(seen.probes, (std::vector<uint64_t>{3500, 14200, 24900, 35600}));
}

TEST_F(Timing, CyclesEvery30000AfterThePreviousOpenEvenWhenTheRequestTimesOut)
{
    Start();
    ws.Advance(1000); // Ready
    Watch();
    Click();
    const uint64_t start = ws.Now();
    platform.dde.noReply = true; // every request waits out its 10 000 ms
    ws.Advance(100000);
    ASSERT_GE(seen.cycles.size(), 3u);
    EXPECT_EQ(seen.cycles[0], start + 30000); // not at once
    EXPECT_EQ(seen.cycles[1], start + 60000);
    EXPECT_EQ(seen.cycles[2], start + 90000);
    EXPECT_TRUE(seen.probes.empty());
    EXPECT_EQ(Now(), RowState(Row::Active));
}

// The cycle switches the sit timer off before it links, so the open event's "on" starts the
// next period; a link that takes time shows where the period begins.
TEST_F(Timing, TheNextCycleComes30000AfterTheOpenNotAfterTheTick)
{
    Start();
    ws.Advance(1000); // Ready
    Watch();
    Click();
    const uint64_t start = ws.Now();
    platform.dde.connectDelayMs = 700;
    ws.Advance(100000);
    EXPECT_EQ(seen.cycles, (std::vector<uint64_t>{start + 30000, start + 60700, start + 91400}));
    EXPECT_EQ(Pokes().size(), 3u);
    EXPECT_EQ(Now(), RowState(Row::Active));
}

TEST_F(Timing, AfterAReconnectProbesGoOnAndDoNotPushTheCycleBack)
{
    Start();
    ws.Advance(1000);
    Click();
    TickOf(frmNestwatch->tmrNestwatch, false); // Lost
    Watch();
    const uint64_t lost = ws.Now();
    ServerUp(true);
    ws.Advance(45000);
    // The reconnecting probe at lost + 10000 starts the sit countdown; probes go on every
    // 10 000 until the cycle 30 000 later switches them off.
    EXPECT_EQ(seen.probes, (std::vector<uint64_t>{lost + 10000, lost + 20000, lost + 30000}));
    EXPECT_EQ(seen.cycles, (std::vector<uint64_t>{lost + 40000}));
    EXPECT_EQ(Now(), RowState(Row::Active));
}

TEST_F(Timing, StopInResumingKeepsTheRunningProbeCountdown)
{
    Start();
    ws.Advance(1000);
    Click();
    TickOf(frmNestwatch->tmrNestwatch, false);
    ServerUp(true);
    TickOf(frmNestwatch->tmrConnection); // Resuming
    Watch();
    const uint64_t resumed = ws.Now();
    ws.Advance(4000);
    Click(); // Stop
    EXPECT_EQ(Now(), RowState(Row::Ready));
    ws.Advance(7000);
    EXPECT_EQ(seen.probes, (std::vector<uint64_t>{resumed + 10000})); // not pushed to stop + 10000
}

TEST_F(Timing, StopInActiveStartsAFreshProbeCountdown)
{
    Start();
    ws.Advance(1000);
    Click();
    Watch();
    ws.Advance(12345);
    const uint64_t stop = ws.Now();
    Click();
    ws.Advance(10000);
    EXPECT_EQ(seen.probes, (std::vector<uint64_t>{stop + 10000}));
}

} // namespace
