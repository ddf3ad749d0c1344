// The whole program against the stand-in, as its user sees it and as the game receives it:
// start-up, probing, sitting, losing and regaining the game, Stop, and the exit.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "tests/e2e/driver/BuildConfig.h"
#include "tests/e2e/driver/DdeProbe.h"
#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/Expected.h"
#include "tests/e2e/driver/NestwatchWindows.h"
#include "tests/e2e/driver/ProgramUnderTest.h"
#include "tests/e2e/driver/Screenshot.h"
#include "tests/e2e/driver/StandIn.h"
#include "tests/e2e/driver/UserInput.h"
#include "tests/e2e/driver/Watch.h"
#include "tests/e2e/driver/WindowQuery.h"

using namespace e2e;

namespace {

const char* const kSuite = "program";

// Screenshots are taken a moment after a change, once the program has repainted.
void shoot(HWND window, const std::string& name)
{
    sleepFor(Ms(400));
    saveScreenshot(window, artifact(kSuite, name));
    std::printf("screenshot: %s\n", artifactShownPath(kSuite, name).c_str());
}

std::vector<LoggedConversation> conversationsOf(const std::string& log, DWORD standInPid)
{
    return conversations(eventsOfRun(readStandInLog(log), standInPid));
}

// The first finished sit cycle that opened at or after `from`, or null.
const LoggedConversation* sitCycleFrom(const std::vector<LoggedConversation>& all, std::int64_t from)
{
    for (const auto& c : all)
        if (c.openedMs() >= from && c.over() && c.shape() != "connect disconnect")
            return &c;
    return nullptr;
}

// A sit cycle reaches the game as exactly these four lines: the macro and its NUL poked into
// item Macro as text, a request of item Macro, the end of the conversation.
void expectSitCycle(const LoggedConversation& c)
{
    ASSERT_EQ(c.shape(), "connect poke request disconnect");
    EXPECT_FALSE(c.interleaved);
    const StandInEvent& poke = c.events[1];
    EXPECT_EQ(poke.field("item"), "Macro");
    EXPECT_EQ(poke.field("fmt"), "1");
    EXPECT_EQ(poke.field("len"), "249");
    EXPECT_EQ(unescapeData(poke.field("data")), kEggCareMacro + std::string(1, '\0'));
    const StandInEvent& request = c.events[2];
    EXPECT_EQ(request.field("item"), "Macro");
    EXPECT_EQ(request.field("fmt"), "1");
}

// A probe only connects and disconnects.
int probesBetween(const std::vector<LoggedConversation>& all, std::int64_t from, std::int64_t to)
{
    int probes = 0;
    for (const auto& c : all)
        if (c.openedMs() > from && c.openedMs() < to) {
            EXPECT_EQ(c.shape(), "connect disconnect") << "a conversation other than a probe";
            ++probes;
        }
    return probes;
}

} // namespace

TEST(WholeProgram, SitsForTheGameThroughItsAbsenceAndBack)
{
    const auto began = Clock::now();
    const std::string log = artifact(kSuite, "standin.log");
    removeFile(log);
    ASSERT_FALSE(ddeServerAnswers("Vivarium", "Macro"))
        << "another server named Vivarium answers in this Wine prefix; this test needs the name to itself";
    ASSERT_TRUE(windowsOfThisThread().empty()) << "the test's thread keeps a window, on which DDE broadcasts would wait";

    auto standIn = std::make_unique<StandIn>(vivariumExe(), log);
    const DWORD firstRun = standIn->pid();
    const std::int64_t t0 = epochMs();
    ProgramUnderTest program(nestwatchExe());
    Watch watch(program, t0);
    std::printf("nestwatch.exe started (pid %lu) from %s\n", program.pid(), program.folder().c_str());

    // The About box comes first and alone.
    HWND about = nullptr;
    HWND main = nullptr;
    const std::int64_t aboutShown = watch.until("the About box", kStartTimeout, [&] {
        about = program.aboutBox();
        return about && visible(about);
    });
    main = program.mainWindow();
    ASSERT_NE(main, nullptr) << "the main window is created before the About box";
    for (HWND w : topLevelWindows(program.pid())) {
        Bounds b = screenBounds(w);
        if (w != about && visible(w) && b.width > 0 && b.height > 0)
            ADD_FAILURE() << "a window beside the About box is on the screen: " << className(w) << " \""
                          << windowText(w) << "\"";
    }
    const AboutBoxControls aboutBox = locateAboutBox(about);
    EXPECT_EQ(windowText(aboutBox.okButton), "OK");
    shoot(about, "about-at-startup.bmp");

    const std::int64_t aboutGone = watch.until("the About box to close itself", Ms(15000), [&] {
        if (!visible(about))
            return true;
        if (visible(main))
            throw DriverError("the main window became visible while the About box was up");
        return false;
    });
    std::printf("About box up %s, gone %s after the start\n", watch.since(aboutShown).c_str(),
                watch.since(aboutGone).c_str());
    EXPECT_GE(aboutGone - t0, 2400) << "its 2.5 s run from its creation, after the program's start";
    EXPECT_LE(aboutGone - aboutShown, 4000);

    // Then the main window, searching; about a second later the first probe finds the game.
    const MainWindowControls controls = locateMainWindow(main);
    watch.watchMainWindow(controls);
    watch.untilState("the main window", Ms(10000), [](const MainState& s) { return s.visible; });
    EXPECT_TRUE(is(kStarting)(watch.last())) << toString(watch.last());
    const std::int64_t connected =
        watch.untilState("the first probe to reach the stand-in", Ms(15000), is(kReady), between(kStarting, kReady));
    EXPECT_GE(connected - aboutGone, 700);
    EXPECT_LE(connected - aboutGone, 5000);
    shoot(main, "main-ready.bmp");

    // Start: active at once, the first sit cycle 30 s later.
    click(controls.toggle);
    const std::int64_t startClicked = epochMs();
    watch.untilState("Start to take effect", Ms(5000), is(kActive), between(kReady, kActive));

    // Meanwhile the About button: the box stays until OK (its own timer has run out; Esc does
    // nothing), and the main window refuses input while it is up. Enter presses OK.
    click(controls.aboutButton);
    watch.until("the About box from its button", Ms(5000), [&] { return visible(about); }, is(kActive));
    shoot(about, "about.bmp");
    pressKey(about, VK_ESCAPE);
    watch.holds("the About box to stay up", Ms(3000),
                [&](const MainState& s) { return visible(about) && !s.enabled && is(kActive)(s); });
    pressKey(about, VK_RETURN);
    watch.until("Enter to close the About box", Ms(5000), [&] { return !visible(about) && enabled(main); },
                is(kActive));
    shoot(main, "main-active.bmp");

    const LoggedConversation* cycle = nullptr;
    std::vector<LoggedConversation> firstConvs;
    watch.until("the first sit cycle at the stand-in", Ms(50000), [&] {
        firstConvs = conversationsOf(log, firstRun);
        return (cycle = sitCycleFrom(firstConvs, startClicked)) != nullptr;
    }, is(kActive));
    expectSitCycle(*cycle);
    const std::int64_t firstCycleOpened = cycle->openedMs();
    EXPECT_GE(firstCycleOpened - startClicked, 29000);
    EXPECT_LE(firstCycleOpened - startClicked, 40000);
    EXPECT_GE(probesBetween(firstConvs, 0, startClicked), 1) << "probes before Start";
    EXPECT_EQ(probesBetween(firstConvs, startClicked + 1000, firstCycleOpened), 0) << "no probe while active";

    // The game goes: the next cycle, 30 s after the last one opened, loses it.
    standIn->stop();
    const std::int64_t lost =
        watch.untilState("the next cycle to find the game gone", Ms(50000), is(kLost), between(kActive, kLost));
    EXPECT_GE(lost - firstCycleOpened, 29000);
    EXPECT_LE(lost - firstCycleOpened, 40000);
    shoot(main, "main-lost.bmp");

    // The game comes back: the next probe, 10 s after the loss, resumes; 30 s after that
    // probe's conversation opened, the cycles resume, and the probing stops.
    standIn.reset();
    standIn = std::make_unique<StandIn>(vivariumExe(), log);
    const DWORD secondRun = standIn->pid();
    const std::int64_t resumed =
        watch.untilState("the next probe to find the game back", Ms(30000), is(kActive), between(kLost, kActive));
    EXPECT_GE(resumed - lost, 8000);
    EXPECT_LE(resumed - lost, 20000);

    std::vector<LoggedConversation> secondConvs;
    watch.until("the sit cycles to resume", Ms(50000), [&] {
        secondConvs = conversationsOf(log, secondRun);
        return (cycle = sitCycleFrom(secondConvs, 0)) != nullptr;
    }, is(kActive));
    ASSERT_FALSE(secondConvs.empty());
    EXPECT_EQ(secondConvs.front().shape(), "connect disconnect") << "the probe that found the game";
    expectSitCycle(*cycle);
    const std::int64_t resumedCycleOpened = cycle->openedMs();
    EXPECT_GE(resumedCycleOpened - secondConvs.front().openedMs(), 29000);
    EXPECT_LE(resumedCycleOpened - secondConvs.front().openedMs(), 40000);
    EXPECT_GE(probesBetween(secondConvs, secondConvs.front().openedMs(), resumedCycleOpened), 1)
        << "probing goes on until the cycles resume";
    watch.holds("no probe once the cycles have resumed", Ms(12000), is(kActive));
    secondConvs = conversationsOf(log, secondRun);
    EXPECT_EQ(probesBetween(secondConvs, resumedCycleOpened, epochMs()), 0);

    // Stop, by a real mouse click this time; the status line stays as it was.
    click(controls.toggle, ClickBy::Mouse);
    watch.untilState("Stop to take effect", Ms(5000),
                     is(kReady), between(kActive, kReady));

    // Closing the main window ends the program, with exit code 0.
    closeBySystemMenu(main);
    const auto exitCode = program.process().waitForExit(Ms(15000));
    ASSERT_TRUE(exitCode.has_value()) << "nestwatch.exe still runs 15 s after its main window was closed";
    EXPECT_EQ(*exitCode, 0u);

    standIn->stop();
    for (DWORD run : {firstRun, secondRun})
        for (const auto& c : conversationsOf(log, run))
            EXPECT_TRUE(c.over()) << "a conversation left open: " << c.events.front().line;
    std::printf("stand-in log: %s\n", artifactShownPath(kSuite, "standin.log").c_str());
    std::printf("the whole run took %.1f s\n",
                std::chrono::duration<double>(Clock::now() - began).count());
}
