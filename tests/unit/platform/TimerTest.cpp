/*
 * Runs TTimer against a virtual clock, where Advance moves the time on and delivers the ticks that
 * fall due, so nothing really waits. Each test sets up its TestPlatform first, because the timer
 * takes Application as its owner and its system timer comes from the platform. Handlers record or
 * count ticks, and failures thrown in them are followed to the message boxes they cause.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Timer.h"
#include "platform/testing/TestPlatform.h"

using namespace platform;
using platform::testing::TestPlatform;

namespace {

enum class Op { On, Off, Interval };
// One action at an absolute time on the virtual clock; value is read only for Op::Interval.
struct Step {
    uint64_t at;
    Op op;
    unsigned value = 0;
};
struct TimerCase {
    const char* name;
    unsigned interval;
    std::vector<Step> steps;
    uint64_t until;
    std::vector<uint64_t> ticks;
};

class TimerRules : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerRules, TicksComeExactlyWhenTheRulesSay)
{
    const TimerCase& c = GetParam();
    TestPlatform platform;
    auto* timer = new TTimer(Application);
    // A new timer is already on, so it is switched off before anything else and only the listed
    // steps start a countdown.
    timer->SetEnabled(false);
    timer->SetInterval(c.interval);
    std::vector<uint64_t> ticks;
    timer->SetOnTimer([&](TObject*) { ticks.push_back(platform.ws.Now()); });
    for (const Step& s : c.steps) {
        // The step is copied into the callback, which runs during Advance, when the loop is over.
        platform.ws.At(s.at, [timer, s] {
            if (s.op == Op::On)
                timer->SetEnabled(true);
            else if (s.op == Op::Off)
                timer->SetEnabled(false);
            else
                timer->SetInterval(s.value);
        });
    }
    platform.ws.Advance(c.until);
    EXPECT_EQ(ticks, c.ticks) << c.name;
}

// A restart counts a full interval from the moment of change: off and on at 1500 moves the next
// tick from 2000 to 2500, and an interval of 300 set at 500 gives 800, 1100 and 1400. Setting a
// value it already has leaves the countdown alone. Steps with equal times rely on running in the
// order listed.
INSTANTIATE_TEST_SUITE_P(
    Timer, TimerRules,
    ::testing::Values(
        TimerCase{"on starts a full countdown", 1000, {{0, Op::On}}, 3500, {1000, 2000, 3000}},
        TimerCase{"off ends it, no tick follows", 1000, {{0, Op::On}, {1500, Op::Off}}, 5000, {1000}},
        TimerCase{"off just before the tick", 1000, {{0, Op::On}, {999, Op::Off}}, 5000, {}},
        TimerCase{"on while on does not restart", 1000, {{0, Op::On}, {600, Op::On}}, 2500, {1000, 2000}},
        TimerCase{"off then on restarts afresh", 1000, {{0, Op::On}, {1500, Op::Off}, {1500, Op::On}}, 3000,
                  {1000, 2500}},
        TimerCase{"off while off does nothing", 1000, {{100, Op::Off}}, 5000, {}},
        TimerCase{"new interval while on restarts", 1000, {{0, Op::On}, {500, Op::Interval, 300}}, 1500,
                  {800, 1100, 1400}},
        TimerCase{"same interval while on does nothing", 1000, {{0, Op::On}, {500, Op::Interval, 1000}}, 2500,
                  {1000, 2000}},
        TimerCase{"new interval while off is only stored", 1000,
                  {{100, Op::Interval, 10000}, {2000, Op::On}}, 25000, {12000, 22000}},
        TimerCase{"interval 0 stops the countdown", 1000, {{0, Op::On}, {500, Op::Interval, 0}}, 5000, {}}),
    &CaseName<TimerCase>);

TEST(Timer, DefaultsAndOwnTickSwitchingItselfOff)
{
    TestPlatform platform;
    auto* timer = new TTimer(Application);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000u);
    int ticks = 0;
    timer->SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, timer);
        ++ticks;
        timer->SetEnabled(false);
    });
    // Long enough for ten ticks, so a count of one shows that switching off inside the handler
    // takes effect at once and gives the system timer back.
    platform.ws.Advance(10000);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(platform.ws.LiveTimers(), 0u);
}

// Its system timer goes with it: a tick after the object is gone would run on freed memory.
TEST(Timer, DestroyedWhileOnNeverTicksAgain)
{
    TestPlatform platform;
    int ticks = 0;
    auto* timer = new TTimer(Application);
    timer->SetInterval(100);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    // Ticks fall at 100 and 200; the clock stops halfway to the third, with the countdown still
    // running.
    platform.ws.Advance(250);
    ASSERT_EQ(ticks, 2);
    ASSERT_TRUE(timer->Enabled());
    delete timer;
    ASSERT_EQ(platform.ws.LiveTimers(), 0u);
    platform.ws.Advance(1000);
    EXPECT_EQ(ticks, 2);
}

TEST(Timer, NoTimerLeftRaisesTheOutOfTimersFailure)
{
    TestPlatform platform;
    auto* timer = new TTimer(Application);
    // It must be off first, because switching on a timer that is on does nothing and would never
    // ask the system for one.
    timer->SetEnabled(false);
    timer->SetOnTimer([](TObject*) {});
    platform.ws.timersLeft = 0;
    try {
        timer->SetEnabled(true);
        FAIL() << "no failure";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), "Not enough timers available");
    }
    EXPECT_TRUE(timer->Enabled()); // the value set stays; nothing is rolled back
    // Enabled tells what was asked for, Counting whether a countdown really runs, and here the two
    // part.
    EXPECT_FALSE(timer->Counting());
}

TEST(Timer, FailingTickIsShownOnceSkipsTheRestAndKeepsTicking)
{
    TestPlatform platform;
    Application->SetTitle("Nestwatch");
    auto* timer = new TTimer(Application);
    int ticks = 0, after = 0;
    timer->SetOnTimer([&](TObject*) {
        if (++ticks == 1)
            throw Exception("Tick failed");
        ++after;
    });
    // Ticks come at 1000, 2000 and 3000. The first throws before it reaches after, hence three
    // against two, and the box carries the time of that first tick.
    platform.ws.Advance(3000);
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.ws.messageBoxes[0].text, "Tick failed.");
    EXPECT_EQ(platform.ws.messageBoxes[0].caption, "Nestwatch");
    EXPECT_EQ(platform.ws.messageBoxes[0].flags, kMbOk | kMbIconError);
    EXPECT_EQ(platform.ws.messageBoxes[0].time, 1000u);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(platform.ws.captureReleases, 1);
}

TEST(Timer, AbortIsSilentAndForeignFailuresAreShownToo)
{
    TestPlatform platform;
    auto* timer = new TTimer(Application);
    int ticks = 0;
    timer->SetOnTimer([&](TObject*) {
        ++ticks;
        if (ticks == 1)
            throw EAbort("quiet");
        if (ticks == 2)
            throw std::runtime_error("bad thing");
    });
    platform.ws.Advance(2000);
    // A single box after two failing ticks: EAbort showed none, and the standard exception, though
    // not a platform Exception, was shown with the full stop added.
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.ws.messageBoxes[0].text, "bad thing.");
}

} // namespace
