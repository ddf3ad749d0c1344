// A game that ends conversations of its own accord, or stalls over a request: the sitter goes
// on connecting at every cycle, and the window goes on answering while a request waits.
#include "FaultFixture.h"

#include <cstdio>
#include <optional>
#include <string>

#include "tests/e2e/driver/Responsiveness.h"
#include "tests/e2e/driver/WindowQuery.h"

using namespace e2e;

namespace {

struct EndCase {
    const char* name;
    const char* at; // the stand-in's --end-at
};

class ServerEnds : public FaultFixture, public ::testing::WithParamInterface<EndCase> {};

// The longest a window may take to answer while a request waits: a user's click or another
// program's message is taken at once; the rest is room for a busy machine.
constexpr std::int64_t kAnswersWithinMs = 2000;

} // namespace

// Wine keeps a conversation the server ended in the client's DDE instance and refuses every
// later connection of that instance; the next cycle must connect all the same.
TEST_P(ServerEnds, TheNextCycleConnectsAgainAndTheSitterStaysActive)
{
    startStandIn({"--end-at", GetParam().at});
    startProgram();
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs() + 1000;
    const auto cycles = waitForConversations(2, started, Ms(75000), between(kActive, kLost));
    EXPECT_NE(cycles[0].shape().find("drop"), std::string::npos) << cycles[0].shape();
    EXPECT_NE(cycles[1].shape().find("connect"), std::string::npos) << cycles[1].shape();
    const std::int64_t period = cycles[1].openedMs() - cycles[0].openedMs();
    std::printf("the game ended cycle 1 at %s; cycle 2 opened %.1f s after cycle 1\n",
                watch().since(cycles[0].events.back().ms).c_str(), period / 1000.0);
    EXPECT_GE(period, 29000);
    EXPECT_LE(period, 35000) << "cycle 2 comes on time";
    watch().untilState("the sitter active after cycle 2", Ms(11000), is(kActive), between(kActive, kLost));
    expectWholeAndClose();
}

const auto endCaseName = [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Moments, ServerEnds,
                         ::testing::Values(EndCase{"InItsConfirmCallback", "confirm"},
                                           EndCase{"WhileTheRequestWaits", "request"}),
                         endCaseName);
// For measuring by hand (--gtest_also_run_disabled_tests); the matrix keeps to the two above.
INSTANTIATE_TEST_SUITE_P(DISABLED_MoreMoments, ServerEnds,
                         ::testing::Values(EndCase{"BetweenPokeAndRequest", "poke"}), endCaseName);

namespace {

struct StallCase {
    const char* name;
    const char* option; // the stand-in's option that stalls it
};
class Stalls : public FaultFixture, public ::testing::WithParamInterface<StallCase> {};

} // namespace

// One stand-in run, three cycles: the game's thread stalls 9.5 s (answered in time), 12 s and
// 25 s (the request gives up at 10 s) inside the cycle's request (or its poke, which the
// request waits behind). Another program's broadcast waits for the stalled game's own windows
// whatever Nestwatch does; Nestwatch's share is measured.
TEST_P(Stalls, TheWindowAnswersWhileARequestWaitsAndTheCyclesKeepTheirPeriod)
{
    const std::int64_t stalls[] = {9500, 12000, 25000};
    startStandIn({GetParam().option, "9.5,12,25"});
    startProgram();
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs() + 1000;
    const SilenceMeter meter(main().form);
    std::int64_t lastOpened = 0;
    for (std::size_t n = 0; n < std::size(stalls); ++n) {
        const std::int64_t stall = stalls[n];
        // From the stand-in's log alone, so that the measuring starts on time whatever the
        // window does.
        std::int64_t stallMs = 0, opened = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                std::size_t seen = 0;
                for (const auto& c : conversations())
                    for (const auto& e : c.events)
                        if (e.name == "stall" && c.openedMs() >= started && seen++ == n)
                            stallMs = e.ms, opened = c.openedMs();
                return stallMs != 0;
            },
            Ms(45000)))
            << "no stall of cycle " << n + 1;
        // Another program's DDE broadcast, a second into the stall: Nestwatch's share of it,
        // then the whole (which the stalled game holds up itself).
        sleepFor(Ms(std::max<std::int64_t>(0, stallMs + 1000 - epochMs())));
        const std::int64_t sentAt = epochMs() - stallMs;
        const std::int64_t share = ddeInitiateMs(program().pid());
        const std::int64_t broadcast = ddeBroadcastMs();
        watch().holds("the stall to end", Ms(std::max<std::int64_t>(0, stallMs + stall + 1500 - epochMs())),
                      is(kActive));
        // While the request waits (at most 10 s) and over the whole stall.
        const std::int64_t waiting = meter.longestSilence(stallMs, stallMs + std::min<std::int64_t>(stall, 9500));
        const std::int64_t whole = meter.longestSilence(stallMs, stallMs + stall);
        std::printf("stall of %.1f s: the window's longest silence %lld ms while the request waited, %lld ms over "
                    "the stall; another program's DDE broadcast %.1f s into it: Nestwatch's windows answered in "
                    "%lld ms, the whole took %lld ms\n",
                    stall / 1000.0, static_cast<long long>(waiting), static_cast<long long>(whole), sentAt / 1000.0,
                    static_cast<long long>(share), static_cast<long long>(broadcast));
        EXPECT_LT(waiting, kAnswersWithinMs) << "stall of " << stall << " ms";
        // The cycle then waits for the game's thread, dispatching, and ends the conversation once
        // the game answers (Wine's DdeDisconnect would wait for it taking nothing else).
        EXPECT_LT(whole, kAnswersWithinMs) << "stall of " << stall << " ms";
        EXPECT_LT(share, kAnswersWithinMs) << "stall of " << stall << " ms";
        if (lastOpened) {
            EXPECT_GE(opened - lastOpened, 29000) << "cycle " << n + 1;
            EXPECT_LE(opened - lastOpened, 33000) << "cycle " << n + 1 << " comes 30 s after the one before";
        }
        lastOpened = opened;
    }
    watch().holds("the sitter to stay active", Ms(2000), is(kActive));
    expectWholeAndClose();
}

const auto stallCaseName = [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Matrix, Stalls, ::testing::Values(StallCase{"InTheRequest", "--late-request"}), stallCaseName);
// For measuring by hand (--gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(DISABLED_Poke, Stalls, ::testing::Values(StallCase{"InThePoke", "--late-poke"}), stallCaseName);

namespace {

// A sit cycle's request that the game's thread stalls over for 25 s, and the user closing the
// main window in the middle of it.
class StallThenClose : public FaultFixture {
protected:
    struct Closed {
        std::int64_t stallMs = 0;       // 0: no stall came
        std::int64_t stalledOpened = 0; // when the stalled conversation opened
        std::int64_t closed = 0, hidden = 0, ended = 0;
        std::optional<DWORD> exitCode;
    };
    // Starts the stand-in and the program, presses Start and closes the window intoMs into the
    // stall; the window's end and the process's are waited for 30 s each.
    Closed closeIntoTheStall(std::int64_t intoMs)
    {
        Closed c;
        startStandIn({"--late-request", "25"});
        startProgram();
        watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
        pressStart();
        const std::int64_t started = epochMs() + 1000;
        // From the stand-in's log alone: a window that stops answering must not hold the wait up.
        if (!waitUntil(
                [&] {
                    for (const auto& conversation : conversations())
                        for (const auto& e : conversation.events)
                            if (e.name == "stall" && conversation.openedMs() >= started)
                                c.stallMs = e.ms, c.stalledOpened = conversation.openedMs();
                    return c.stallMs != 0;
                },
                Ms(45000)))
            return c;
        sleepFor(Ms(std::max<std::int64_t>(0, c.stallMs + intoMs - epochMs())));
        const auto boxes = program().dialogBoxes();
        EXPECT_TRUE(boxes.empty()) << describeDialogBoxes(boxes);
        c.closed = epochMs();
        ::PostMessageA(main().form, WM_CLOSE, 0, 0);
        waitUntil(
            [&] {
                if (visible(main().form))
                    return false;
                c.hidden = epochMs();
                return true;
            },
            Ms(30000), Ms(10));
        c.exitCode = waitForProgramExit(Ms(30000));
        c.ended = epochMs();
        std::printf("closed %.1f s into a 25 s stall: the window went after %lld ms, the process ended after %lld ms\n",
                    (c.closed - c.stallMs) / 1000.0, static_cast<long long>(c.hidden - c.closed),
                    static_cast<long long>(c.ended - c.closed));
        return c;
    }
};

using CloseWhileStalled = StallThenClose;

} // namespace

// The user closes the window 5.6 s into a 25 s stall of the request: the window goes at once,
// and the process ends with exit code 0.
TEST_F(CloseWhileStalled, TheWindowGoesAtOnceAndTheProgramEndsWithExitCodeZero)
{
    const Closed c = closeIntoTheStall(5600);
    ASSERT_NE(c.stallMs, 0) << "no stall at the stand-in";
    ASSERT_NE(c.hidden, 0) << "the main window still shows 30 s after WM_CLOSE";
    EXPECT_LT(c.hidden - c.closed, kAnswersWithinMs) << "WM_CLOSE is taken while the request waits";
    ASSERT_TRUE(c.exitCode.has_value()) << "nestwatch.exe still runs 30 s after its main window was closed";
    EXPECT_EQ(*c.exitCode, 0u);
}

using EndsWhileStalled = FaultFixture;

// The game stalls 25 s inside the cycle's request and ends the conversation 15 s in, its thread
// still stalled. The cycle, waiting for that thread after its request gave up at 10 s, hears the
// end and ends at once; Wine keeps the ended conversation in the DDE instance, so the next
// cycle, 30 s after the first and after the game answers again, connects with a fresh one.
TEST_F(EndsWhileStalled, TheNextCycleConnectsOnTimeAndTheSitterStaysActive)
{
    startStandIn({"--late-request", "25", "--end-in-stall", "15"});
    startProgram();
    watch().untilState("the first probe", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    const std::int64_t started = epochMs() + 1000;
    const SilenceMeter meter(main().form);
    const auto cycles = waitForConversations(2, started, Ms(75000), is(kActive));
    const LoggedConversation& stalled = cycles[0];
    EXPECT_EQ(stalled.shape(), "connect poke stall drop request disconnect");
    std::int64_t stallMs = 0, dropMs = 0;
    for (const auto& e : stalled.events) {
        if (e.name == "stall")
            stallMs = e.ms;
        else if (e.name == "drop")
            dropMs = e.ms;
    }
    ASSERT_NE(stallMs, 0) << stalled.shape();
    EXPECT_GE(dropMs - stallMs, 14500) << "the game ends it 15 s into the stall";
    EXPECT_NE(cycles[1].shape().find("connect poke request"), std::string::npos) << cycles[1].shape();
    const std::int64_t period = cycles[1].openedMs() - stalled.openedMs();
    const std::int64_t silence = meter.longestSilence(stallMs, stallMs + 25000);
    std::printf("the game ended the stalled cycle %.1f s into its stall; cycle 2 opened %.1f s after cycle 1; "
                "the window's longest silence over the stall %lld ms\n",
                (dropMs - stallMs) / 1000.0, period / 1000.0, static_cast<long long>(silence));
    EXPECT_GE(period, 29000);
    EXPECT_LE(period, 33000) << "cycle 2 comes 30 s after cycle 1";
    EXPECT_LT(silence, kAnswersWithinMs);
    watch().holds("the sitter to stay active", Ms(2000), is(kActive));
    expectWholeAndClose();
}

namespace {

using CloseThenResume = StallThenClose;

} // namespace

// The user closes the window 5 s into a 25 s stall of the request: the window goes at once, the
// process ends within 2 s with exit code 0 (the conversation's end posted to the stalled game,
// not waited for), and the game, once it runs again, hears of that end and serves the next
// Nestwatch: it connects at its first probe and its sit cycle runs.
TEST_F(CloseThenResume, TheProcessEndsAtOnceAndTheResumedGameServesTheNextNestwatch)
{
    const Closed c = closeIntoTheStall(5000);
    ASSERT_NE(c.stallMs, 0) << "no stall at the stand-in";
    ASSERT_NE(c.hidden, 0) << "the main window still shows 30 s after WM_CLOSE";
    EXPECT_LT(c.hidden - c.closed, 500) << "the window goes at the close";
    ASSERT_TRUE(c.exitCode.has_value()) << "nestwatch.exe still runs 30 s after its main window was closed";
    EXPECT_EQ(*c.exitCode, 0u);
    EXPECT_LT(c.ended - c.closed, 2000) << "the process ends without waiting for the stalled game";

    // The game answers again 25 s into the stall and takes the end it was sent.
    std::string stalledShape;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& conversation : conversations())
                if (conversation.openedMs() == c.stalledOpened && conversation.over())
                    stalledShape = conversation.shape();
            return !stalledShape.empty();
        },
        Ms(std::max<std::int64_t>(0, c.stallMs + 35000 - epochMs()))))
        << "the stalled conversation never ended at the stand-in";
    EXPECT_EQ(stalledShape, "connect poke stall request disconnect");

    const std::int64_t resumed = epochMs();
    startProgram();
    watch().untilState("the first probe of the next Nestwatch", Ms(15000), is(kReady), between(kStarting, kReady));
    pressStart();
    std::string cycle;
    watch().until(
        "a sit cycle of the next Nestwatch at the stand-in", Ms(75000),
        [&] {
            for (const auto& conversation : conversations())
                if (conversation.over() && conversation.openedMs() >= resumed && conversation.events.size() > 2)
                    cycle = conversation.shape();
            return !cycle.empty();
        },
        is(kActive));
    EXPECT_EQ(cycle, "connect poke request disconnect");
    expectWholeAndClose();
}
