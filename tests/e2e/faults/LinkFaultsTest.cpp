// Faults of the link itself: no game, a game that goes and comes back, refused connections,
// conversations the game ends as soon as they open.
#include "FaultFixture.h"

#include <algorithm>

#include "tests/e2e/driver/WindowQuery.h"

using namespace e2e;

using LinkFaults = FaultFixture;

TEST_F(LinkFaults, GameAbsentAtStartThenStarted)
{
    startProgram();
    watch().untilState("the first probe to fail", Ms(15000), is(kSearching), between(kStarting, kSearching));
    watch().holds("the next probe to fail as well", Ms(11000), is(kSearching));
    startStandIn();
    watch().untilState("a probe to find the game", Ms(15000), is(kReady), between(kSearching, kReady));
    expectWholeAndClose();
}

TEST_F(LinkFaults, GameCrashesWhileActiveAndComesBackWhileLost)
{
    startStandIn();
    startProgram();
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs();
    killStandIn();
    const std::int64_t lost =
        watch().untilState("the first cycle to find the game gone", Ms(45000), is(kLost), between(kActive, kLost));
    EXPECT_GE(lost - started, 29000) << "nothing shows the loss before the cycle";
    watch().holds("failed probes to change nothing", Ms(11000), is(kLost));
    startStandIn();
    watch().untilState("the next probe to find the game back", Ms(15000), is(kActive), between(kLost, kActive));
    expectWholeAndClose();
}

TEST_F(LinkFaults, ConnectionsRefused)
{
    startStandIn({"--refuse-connect"});
    startProgram();
    watch().untilState("the first probe to be refused", Ms(15000), is(kSearching), between(kStarting, kSearching));
    watch().holds("refused probes to go on", Ms(11000), is(kSearching));
    const auto events = eventsOfRun(readStandInLog(logPath()), standInPid());
    EXPECT_GE(std::count_if(events.begin(), events.end(), [](const StandInEvent& e) { return e.name == "refuse-connect"; }),
              2);
    EXPECT_TRUE(conversations().empty());
    expectWholeAndClose();
}

TEST_F(LinkFaults, ConversationDroppedRightAfterItOpens)
{
    startStandIn({"--drop-after-open"});
    startProgram();
    // A probe's link opened, so the game counts as reached, dropped or not.
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs() + 1000;
    const auto cycles = waitForConversations(1, started, Ms(45000), between(kActive, kLost));
    const LoggedConversation& cycle = cycles.front();
    EXPECT_NE(cycle.shape().find("drop"), std::string::npos) << cycle.shape();
    watch().holds("the cycle to settle", Ms(2000), between(kActive, kLost));
    // The poke may or may not have got in before the drop; when it failed, nothing was sent.
    if (is(kLost)(watch().last())) {
        EXPECT_EQ(cycle.shape().find("poke"), std::string::npos) << cycle.shape();
    }
    watch().untilState("the sitter to be active again", Ms(15000), is(kActive), between(kLost, kActive));
    expectWholeAndClose();
}
