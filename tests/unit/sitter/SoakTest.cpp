// A week of virtual time: the game comes and goes, the user clicks Start and Stop.
#include <random>

#include "SitterFixture.h"

using namespace sitter_test;

TEST_F(Sitter, AWeekOfOutagesAndClicksKeepsEveryStateAndEveryPokeExact)
{
    Start();
    // A week of transactions would pile up in the records, so pokes are counted and compared in
    // the callback as they happen.
    platform.dde.keepRecords = false;
    size_t pokes = 0, badPokes = 0;
    platform.dde.onTransaction = [&](const platform::testing::FakeDdeTransaction& t) {
        if (t.type == platform::dde::kXtypPoke) {
            ++pokes;
            badPokes += t.data != kMacroBytes;
        }
    };
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(20261216);
    const uint64_t week = 7ull * 24 * 3600 * 1000;
    size_t events = 0, unknownStates = 0, clicks = 0;
    while (ws.Now() < week) {
        // Something happens every few seconds to minutes.
        ws.Advance(std::uniform_int_distribution<uint64_t>(1, 180000)(random));
        // Of ten equally likely draws one takes the game down, two bring it up, one clicks and six
        // only let time pass.
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0: ServerUp(false); break;
        case 1:
        case 2: ServerUp(true); break;
        case 3:
            if (frmNestwatch->cmdToggle->Enabled())
                ++clicks;
            Click(); // ignored while the toggle is unusable
            break;
        default: break;
        }
        ++events;
        unknownStates += !Classify(Now()).has_value();
        // Prints just the first unknown state; a second one raises the count past 1.
        if (unknownStates == 1 && !Classify(Now()))
            ADD_FAILURE() << "at " << ws.Now() << " ms: " << Now();
    }
    EXPECT_EQ(unknownStates, 0u);
    EXPECT_EQ(badPokes, 0u);
    EXPECT_GT(pokes, 1000u);
    EXPECT_GT(clicks, 100u);
    // Steps average about 90 s, so a week of 604800 s gives roughly 6700 events, well above this
    // bound.
    EXPECT_GT(events, 5000u);
    // The week can end in any state, so the application exits before the release check.
    platform.Exit();
    EXPECT_TRUE(EverythingReleased());
    EXPECT_EQ(platform.dde.Problems(), "");
}
