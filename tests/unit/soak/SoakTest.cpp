// Thirty days of virtual time with the whole program on the test backends: the game comes
// and goes and misbehaves, the user clicks Start, Stop and the About button, all at seeded
// random moments. Afterwards nothing the program took is still held.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "../sitter/SitterFixture.h"
#include "HeapCounter.h"
#include "gamelink/GameServer.h"
#include "platform/Ddeml.h"
#include "sitter/StatusTexts.h"

using namespace sitter_test;
namespace dde = platform::dde;

namespace heap {
std::ostream& operator<<(std::ostream& out, const InUse& h)
{
    return out << h.bytes << " bytes in " << h.blocks << " blocks";
}
} // namespace heap

namespace {

constexpr uint64_t kSecond = 1000;
constexpr uint64_t kMinute = 60 * kSecond;
constexpr uint64_t kHour = 60 * kMinute;
constexpr uint64_t kDay = 24 * kHour;

// What the game must receive in every cycle, written out here rather than taken from the
// program: the egg-care macro and its NUL.
constexpr char kMacro[] =
    "inst,enum 2 5 2,doif tick eq 0,doif tcar eq 0,doif pose le 3,doif attr eq 195,doif rtyp ne 2,"
    "setv vely -50,tick 100,endi,endi,endi,endi,endi,doif rtyp eq 2,setv vely -250,loop,"
    "rndv var0 -1 1,untl var0 ne 0,mulv var0 80,setv velx var0,endi,next,endm";
static_assert(sizeof(kMacro) == 249);
const std::string kPoke(kMacro, sizeof(kMacro));

// How a blocking DDE request waits: Wine's DDEML dispatches nothing meanwhile; Windows' runs
// a modal loop, so ticks and clicks come in the middle of a sit cycle.
enum class Wait { Blocking, Dispatching };

class Soak : public Sitter, public ::testing::WithParamInterface<Wait> {
protected:
    Soak() : random_(20261216u + static_cast<unsigned>(GetParam()))
    {
        if (GetParam() == Wait::Dispatching)
            platform.dde.onWait = [this](unsigned ms) { ws.Advance(ms); };
        // A month of records would be the biggest thing on the heap; look at each instead.
        platform.dde.keepRecords = false;
        platform.dde.onTransaction = [this](const platform::testing::FakeDdeTransaction& t) { Look(t); };
    }

    // ---- What the game received ----
    size_t pokes_ = 0, badPokes_ = 0, requests_ = 0, badRequests_ = 0, otherTransactions_ = 0;
    dde::HConv lastPokeConv_ = nullptr;

    void Look(const platform::testing::FakeDdeTransaction& t)
    {
        const bool inCycle = frmNestwatch && frmNestwatch->DdeClientConv1->Tag() == sitter::kCycleRunning;
        if (t.type == dde::kXtypPoke) {
            ++pokes_;
            lastPokeConv_ = t.conv;
            const bool exact = t.hasData && t.data == kPoke && t.item == gamelink::kItem &&
                               t.format == dde::kCfText && t.timeout == dde::kTimeoutAsync && inCycle;
            if (!exact && badPokes_++ == 0)
                ADD_FAILURE() << "at " << ws.Now() << " ms a poke of " << t.data.size() << " bytes to \"" << t.item
                              << "\", format " << t.format << (inCycle ? "" : ", outside a sit cycle");
        } else if (t.type == dde::kXtypRequest) {
            ++requests_;
            const bool exact = !t.hasData && t.item == gamelink::kItem && t.format == dde::kCfText &&
                               t.timeout == dde::kTimeoutAsync && t.conv == lastPokeConv_ && inCycle;
            if (!exact && badRequests_++ == 0)
                ADD_FAILURE() << "at " << ws.Now() << " ms a request of \"" << t.item << "\" that no poke of the "
                              << "same cycle came before";
        } else {
            ++otherTransactions_;
        }
    }

    // ---- The state after every event ----
    std::array<size_t, 8> rowsSeen_{};
    size_t checks_ = 0, strayStates_ = 0, strayConversations_ = 0;

    void Check(const char* after)
    {
        ++checks_;
        const State s = Now();
        const auto row = Classify(s);
        if (row) {
            ++rowsSeen_[static_cast<size_t>(*row)];
        } else if (strayStates_++ == 0) {
            ADD_FAILURE() << "at " << ws.Now() << " ms, after " << after << ", no row of the state table: " << s;
        }
        // Between probes and cycles nothing is open, but for the conversation of a refused
        // poke, which stays until the next link.
        const bool inCycle = frmNestwatch->DdeClientConv1->Tag() == sitter::kCycleRunning;
        const size_t open = platform.dde.LiveConversations();
        if (!inCycle && open > (row == Row::Lost ? 1u : 0u) && strayConversations_++ == 0)
            ADD_FAILURE() << "at " << ws.Now() << " ms, after " << after << ", " << open
                          << " conversation(s) open in " << (row ? RowName(*row) : "no row");
    }

    // Every tick of the two timers is followed by a look at the state. Done while they are
    // off: setting a handler restarts a running countdown.
    void WatchTicks()
    {
        for (platform::TTimer* t : {frmNestwatch->tmrConnection, frmNestwatch->tmrNestwatch}) {
            ASSERT_FALSE(t->Counting());
            t->SetOnTimer([this, tick = t->OnTimer(), t](platform::TObject* sender) {
                tick(sender);
                Check(t == frmNestwatch->tmrConnection ? "a probe" : "a sit cycle");
            });
        }
    }

    // ---- The world, scripted ----
    std::mt19937 random_;
    bool scripting_ = false;
    size_t outages_ = 0, episodes_ = 0, clicks_ = 0, ignoredClicks_ = 0, aboutBoxes_ = 0;

    uint64_t Between(uint64_t lo, uint64_t hi) { return std::uniform_int_distribution<uint64_t>(lo, hi)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    // What the script does next. Scheduled by value, so that a pending step holds no heap.
    enum class Cue { GameUp, GameAway, Misbehave, Behave, User };
    void Later(uint64_t ms, Cue cue)
    {
        ws.After(ms, [this, cue] {
            if (scripting_)
                Run(cue);
        });
    }
    void Run(Cue cue)
    {
        switch (cue) {
        case Cue::GameUp: GameUp(); break;
        case Cue::GameAway: GameAway(); break;
        case Cue::Misbehave: Misbehave(); break;
        case Cue::Behave:
            Behave();
            Later(Between(kHour, kDay), Cue::Misbehave);
            break;
        case Cue::User: User(); break;
        }
    }

    // The game: up for minutes to hours, with short blips; away for seconds to hours. When it
    // quits it ends the conversations it has.
    void GameUp()
    {
        ServerUp(true);
        Check("the game came back");
        Later(Chance(0.3) ? Between(1, 2 * kMinute) : Between(kMinute, 6 * kHour), Cue::GameAway);
    }
    void GameAway()
    {
        ++outages_;
        ServerUp(false);
        platform.dde.EndConversations();
        Check("the game went away");
        Later(Chance(0.6) ? Between(kSecond, 5 * kMinute) : Between(5 * kMinute, 3 * kHour), Cue::GameUp);
    }

    // The game misbehaving for a while, one way at a time.
    void Misbehave()
    {
        ++episodes_;
        auto& fake = platform.dde;
        switch (Between(0, 6)) {
        case 0: fake.refusePoke = true; break;
        case 1: fake.noReply = true; break;
        case 2: fake.replyDelayMs = static_cast<unsigned>(Between(1, 9999)); break;
        case 3: fake.dropAfterOpen = true; break;
        case 4: fake.refuseRequest = true; break;
        case 5: fake.reply.clear(); break;
        case 6: fake.reply = std::string("A\0B\0", 4) + std::string(Between(0, 65536), 'x'); break;
        }
        Later(Between(kMinute, 2 * kHour), Cue::Behave);
    }
    void Behave()
    {
        auto& fake = platform.dde;
        fake.refusePoke = fake.noReply = fake.dropAfterOpen = fake.refuseRequest = false;
        fake.replyDelayMs = 0;
        std::string("OK\0", 3).swap(fake.reply); // not keeping the buffer of a long reply
    }

    // The user: now and then Start or Stop, now and then a look at the About box.
    void User()
    {
        if (Chance(0.8)) {
            const bool usable = frmNestwatch->cmdToggle->Enabled() && frmNestwatch->Enabled();
            ++(usable ? clicks_ : ignoredClicks_);
            Click(); // does nothing while the toggle or its window is unusable
            Check("a click of the toggle");
        } else if (!frmAbout->Visible() && frmNestwatch->Enabled()) {
            ++aboutBoxes_;
            // The box stays until its OK button is clicked; the main window's timers go on.
            ws.After(Between(kSecond, 5 * kMinute), [] {
                if (frmAbout->Visible())
                    frmAbout->OKButton->UserClick();
            });
            frmNestwatch->cmdAbout->UserClick(); // returns when the box has closed
            EXPECT_FALSE(frmAbout->Visible());
            Check("the About box closed");
        }
        Later(Chance(0.5) ? Between(1, 2 * kMinute) : Between(2 * kMinute, 3 * kHour), Cue::User);
    }

    void Script()
    {
        scripting_ = true;
        Later(Between(1, kHour), platform.dde.running ? Cue::GameAway : Cue::GameUp);
        Later(Between(kHour, kDay), Cue::Misbehave);
        Later(Between(1, kMinute), Cue::User);
    }

    // Stops the script and brings the program, with the game up and behaving, to Ready just
    // after a probe: the same point every time it is called.
    void Settle()
    {
        scripting_ = false;
        Behave();
        ServerUp(true);
        for (int step = 0; step < 20 && Classify(Now()) != Row::Ready; ++step) {
            TfrmNestwatch& w = *frmNestwatch;
            if (w.cmdToggle->Enabled() && w.cmdToggle->Caption() == sitter::kStop)
                Click();
            else
                TickOf(w.tmrConnection->Counting() ? w.tmrConnection : w.tmrNestwatch);
        }
        TickOf(frmNestwatch->tmrConnection);
        ASSERT_EQ(Classify(Now()), Row::Ready) << Now();
        EXPECT_TRUE(EverythingReleased()) << platform.dde.Problems();
        EXPECT_EQ(ws.LiveTimers(), 1u); // the connection timer's
    }

    void RunUntil(uint64_t time)
    {
        while (ws.Now() < time && !HasFatalFailure())
            ws.Advance(std::min(kHour, time - ws.Now()));
    }
};

TEST_P(Soak, ThirtyDaysLeaveNoHandleNoHeapAndOnlyExactCycles)
{
    Create();
    WatchTicks();
    Start();
    Check("start-up");

    // The first day warms up whatever is made once and kept: the heap is measured from its end.
    Script();
    RunUntil(kDay);
    Settle();
    if (HasFatalFailure())
        return;
    // The test backend's queue of scheduled work keeps the room it once needed; let it have
    // more than the script ever needs at once.
    for (int i = 0; i < 32; ++i)
        ws.Post([] {});
    ws.Advance(0);
    const heap::InUse before = heap::Now();
    const size_t pokesBefore = pokes_;

    Script();
    RunUntil(31 * kDay);
    Settle();
    if (HasFatalFailure())
        return;
    const heap::InUse after = heap::Now();

    EXPECT_EQ(after, before) << "the heap held " << before << " after the first day and " << after
                             << " thirty days later";
    EXPECT_EQ(strayStates_, 0u);
    EXPECT_EQ(strayConversations_, 0u);
    EXPECT_EQ(badPokes_, 0u);
    EXPECT_EQ(badRequests_, 0u);
    EXPECT_EQ(otherTransactions_, 0u);
    EXPECT_TRUE(ws.messageBoxes.empty()) << ws.messageBoxes.front().text;

    // The month went through everything it is meant to.
    for (Row row : {Row::Searching, Row::Ready, Row::Active, Row::Lost, Row::Resuming, Row::ResumingDisconnected})
        EXPECT_GT(rowsSeen_[static_cast<size_t>(row)], 0u) << "never in " << RowName(row);
    EXPECT_GT(pokes_ - pokesBefore, 10000u);
    EXPECT_GT(outages_, 100u);
    EXPECT_GT(episodes_, 20u);
    EXPECT_GT(clicks_, 200u);
    EXPECT_GT(ignoredClicks_, 10u);
    EXPECT_GT(aboutBoxes_, 50u);

    platform.Exit();
    const auto& fake = platform.dde;
    EXPECT_EQ(fake.LiveConversations(), 0u);
    EXPECT_EQ(fake.LiveStringHandles(), 0u);
    EXPECT_EQ(fake.LiveDataHandles(), 0u);
    EXPECT_EQ(fake.LiveAccesses(), 0u);
    EXPECT_FALSE(fake.Initialized());
    EXPECT_EQ(fake.Problems(), "");
    RecordProperty("checks", std::to_string(checks_));
    RecordProperty("pokes", std::to_string(pokes_));
}

INSTANTIATE_TEST_SUITE_P(Soak, Soak, ::testing::Values(Wait::Blocking, Wait::Dispatching),
                         [](const ::testing::TestParamInfo<Wait>& p) {
                             return p.param == Wait::Blocking ? "WaitBlocksLikeWine" : "WaitDispatchesLikeWindows";
                         });

} // namespace
