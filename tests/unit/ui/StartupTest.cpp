/*
 * Runs the program's entry routine whole on the test platform. EntryRoutine returns only when the
 * program has ended, so looks, clicks and closes are booked on the virtual clock beforehand, and
 * the checks read what they recorded. The forms outlive that return; platform.Exit() destroys
 * them.
 */
#include <string>
#include <vector>

#include "Program.h"

using namespace platform;
using namespace nestwatch_test;

namespace {

// Logs its owner's name when the owner destroys it: shows the exit order.
struct ExitWitness : TComponent {
    ExitWitness(TComponent* owner, std::vector<std::string>& log) : TComponent(owner), log_(log) {}
    ~ExitWitness() override { log_.push_back(Owner()->Name()); }
    // Must outlive the owner, because the destructor writes to it.
    std::vector<std::string>& log_;
};

TEST(Startup, AboutBoxComesFirstAndAloneThenTheMainWindow)
{
    TestPlatform platform;
    platform.dde.running = false; // no game
    struct Seen {
        bool about, main;
        std::string line;
    };
    std::vector<Seen> seen;
    // Reads the main window's status line even while the About box is alone on screen, so both
    // forms must exist by the first look at 1000 ms.
    const auto look = [&] {
        seen.push_back({OnScreen(frmAbout), OnScreen(frmNestwatch), frmNestwatch->pnlStatus->SimpleText()});
    };
    // The looks bracket two events: 2499 and 2501 the box closing at 2500, 3400 and 3600 the first
    // probe at 2500 + 1000 = 3500.
    platform.ws.At(1000, look);
    platform.ws.At(2499, look);
    platform.ws.At(2501, look);
    platform.ws.At(3400, look);
    platform.ws.At(3600, look);
    std::vector<std::string> exitOrder;
    platform.ws.At(4000, [&] {
        new ExitWitness(frmAbout, exitOrder);
        new ExitWitness(frmNestwatch, exitOrder);
        frmNestwatch->UserClose();
    });
    EXPECT_EQ(EntryRoutine(), 0);
    EXPECT_EQ(Application->Title(), "Nestwatch");
    EXPECT_EQ(platform.ws.title, "Nestwatch");
    EXPECT_EQ(Application->MainForm(), frmNestwatch);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].about && !seen[0].main);
    EXPECT_TRUE(seen[1].about && !seen[1].main);
    EXPECT_TRUE(!seen[2].about && seen[2].main); // closed by its own timer at 2500
    EXPECT_EQ(seen[3].line, "Attempting to Connect...");
    EXPECT_EQ(seen[4].line, "Not Connected"); // first probe 1000 ms after the box closed; no game
    EXPECT_TRUE(platform.ws.messageBoxes.empty());

    // Called explicitly because exitOrder, declared after platform, would be gone by the time
    // platform is destroyed.
    platform.Exit();
    EXPECT_EQ(exitOrder, (std::vector<std::string>{"frmAbout", "frmNestwatch"}));
    EXPECT_EQ(platform.dde.LiveConversations(), 0);
    EXPECT_FALSE(platform.dde.Initialized());
    EXPECT_EQ(platform.dde.Problems(), "");
}

struct FailureCase {
    const char* form;
    bool mainCreated;
};

// Each case breaks the layout of one form; mainCreated tells whether the main window was made
// before the failure.
class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailure, IsShownOnceUnderTheTitleAndEndsWithZero)
{
    // These variables outlast a test, and a pointer left from an earlier one would spoil the null
    // checks below.
    frmNestwatch = nullptr; // as in a fresh process
    frmAbout = nullptr;
    TestPlatform platform;
    platform.ws.layouts[GetParam().form] = "[broken";
    EXPECT_EQ(EntryRoutine(), 0);
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.ws.messageBoxes[0].caption, "Nestwatch");
    EXPECT_NE(platform.ws.messageBoxes[0].text.find("a section reads [Name: TClass]"), std::string::npos);
    EXPECT_EQ(platform.ws.messageBoxes[0].flags, kMbOk | kMbIconError);
    EXPECT_EQ(frmAbout, nullptr);
    EXPECT_EQ(frmNestwatch != nullptr, GetParam().mainCreated);
    EXPECT_FALSE(OnScreen(frmNestwatch));
    platform.Exit();
    EXPECT_EQ(platform.dde.LiveConversations(), 0);
}

// The main window is created first: if it fails neither form exists, while a failing About box
// leaves it created but never shown.
INSTANTIATE_TEST_SUITE_P(Startup, StartupFailure,
                         ::testing::Values(FailureCase{"frmNestwatch", false}, FailureCase{"frmAbout", true}));

// The box's 2500 ms run out while nothing is shown, so after the restore at 10000 no timer closes
// it and it waits for the click at 14000.
TEST(Startup, MinimisedStartShowsNothingUntilRestoredThenTheAboutBoxStays)
{
    TestPlatform platform(kSwShowMinNoActive);
    // Starts as true so that the test fails if the look at 9000 never runs.
    bool anythingShown = true;
    platform.ws.At(9000, [&] { anythingShown = OnScreen(frmAbout) || OnScreen(frmNestwatch); });
    platform.ws.At(10000, [&] { platform.ws.RestoreApplication(); });
    bool aboutStayed = false;
    unsigned probingAt = 0;
    platform.ws.At(14000, [&] {
        aboutStayed = OnScreen(frmAbout) && !OnScreen(frmNestwatch);
        frmAbout->OKButton->UserClick();
    });
    platform.ws.At(14001, [&] { probingAt = frmNestwatch->tmrConnection->Enabled() ? 14001 : 0; });
    platform.ws.At(20000, [] { frmNestwatch->UserClose(); });
    EXPECT_EQ(EntryRoutine(), 0);
    EXPECT_FALSE(anythingShown);
    EXPECT_TRUE(aboutStayed);
    EXPECT_EQ(probingAt, 14001u);
}

TEST(Startup, MaximisedRequestIsHonoured)
{
    TestPlatform platform(kSwShowMaximized);
    // By 3000 the About box has closed itself at 2500 and the main window is up.
    platform.ws.At(3000, [] { frmNestwatch->UserClose(); });
    EXPECT_EQ(EntryRoutine(), 0);
    EXPECT_EQ(frmNestwatch->WindowState(), TWindowState::wsMaximized);
}

} // namespace
