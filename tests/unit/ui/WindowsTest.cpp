/*
 * Drives the two windows directly, without the entry routine. Create makes both forms hidden, and
 * the About box's timer counts from that moment, not from a showing. A modal showing runs the
 * virtual clock and returns only when the box closes, so whatever closes it is booked first, with
 * At for an absolute time or After for a delay from now. The clock stands still between such calls
 * unless a test advances it.
 */
#include <string>

#include "Program.h"

using namespace platform;
using namespace nestwatch_test;

namespace {

// The two windows created as start-up creates them, not yet shown.
struct Windows : ::testing::Test {
    TestPlatform platform;
    // Called by each test rather than by the fixture's set-up, so that a test can first change the
    // screen size or the state of the game.
    void Create()
    {
        Application->SetTitle("Nestwatch");
        Application->CreateForm(frmNestwatch);
        Application->CreateForm(frmAbout);
    }
};

// The screen and the window frame given to the platform, and the position expected from them.
struct PlacementCase {
    TSize screen;
    TSize frame;
    int left, top;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// The outer size is the client area of 293 x 77 plus the frame, and half of what the screen has
// left is the position. For 1024 x 768 with a 6 x 25 frame: (1024 - 299) / 2 = 362 and (768 - 102)
// / 2 = 333. A screen that is too small gives negative positions, which are kept.
TEST_P(Placement, HalvesTowardZeroWithoutClamping)
{
    const PlacementCase& c = GetParam();
    TestPlatform platform;
    platform.ws.screen = c.screen;
    platform.ws.frame = c.frame;
    Application->CreateForm(frmNestwatch);
    EXPECT_EQ(frmNestwatch->Left(), c.left);
    EXPECT_EQ(frmNestwatch->Top(), c.top);
    EXPECT_EQ(frmNestwatch->pnlStatus->SimpleText(), "Attempting to Connect...");
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, Placement,
    ::testing::Values(PlacementCase{{1024, 768}, {6, 25}, 362, 333},  // 725 / 2 = 362
                      PlacementCase{{1920, 1080}, {6, 25}, 810, 489}, //
                      PlacementCase{{280, 90}, {6, 25}, -9, -6},      // -19 / 2 = -9, not -10
                      PlacementCase{{0, 0}, {8, 31}, -150, -54}));

// Both timers are off and Start is disabled at this point; showing the window is what sets the
// connection timer going.
TEST_F(Windows, MainWindowStartsWithTheStoredSettings)
{
    Create();
    const TfrmNestwatch& w = *frmNestwatch;
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(w.Caption(), "Nestwatch");
    EXPECT_EQ(w.ClientWidth(), 293);
    EXPECT_EQ(w.ClientHeight(), 77);
    EXPECT_FALSE(w.tmrConnection->Enabled());
    EXPECT_EQ(w.tmrConnection->Interval(), 1000u);
    EXPECT_FALSE(w.tmrNestwatch->Enabled());
    EXPECT_EQ(w.tmrNestwatch->Interval(), 30000u);
    EXPECT_EQ(w.tmrNestwatch->Tag(), 0);
    EXPECT_FALSE(w.cmdToggle->Enabled());
    EXPECT_EQ(w.cmdToggle->Caption(), "Start");
    EXPECT_EQ(w.lblStatus->Caption(), "Nestwatch is Inactive");
    EXPECT_EQ(w.lblStatus->Font().Height, 19);
    EXPECT_TRUE(w.lblStatus->Font().Bold);
    EXPECT_FALSE(w.cmdAbout->TabStop());
    EXPECT_TRUE(w.cmdToggle->TabStop());
    // Pins the order in which the window owns its components; each name is followed by a space,
    // hence the one at the end of the expected text.
    std::string order;
    for (int i = 0; i < w.ComponentCount(); ++i)
        order += w.Component(i)->Name() + " ";
    EXPECT_EQ(order, "Bevel1 lblStatus pnlStatus cmdAbout cmdToggle DdeClientConv1 tmrConnection tmrNestwatch ");
}

// The timer works once: it ends the first showing with mrCancel at 2500 and switches itself off.
// The second showing then lasts its full 60000 ms, to 62500, and ends with mrOk.
TEST_F(Windows, AboutBoxClosesItselfOnce2500msAfterCreation)
{
    Create();
    EXPECT_TRUE(frmAbout->Timer1->Enabled());
    EXPECT_EQ(frmAbout->ShowModal(), mrCancel);
    EXPECT_EQ(platform.ws.Now(), 2500u);
    EXPECT_FALSE(frmAbout->Timer1->Enabled());
    // Any later showing stays until the user closes it.
    platform.ws.After(60000, [] { frmAbout->OKButton->UserClick(); });
    EXPECT_EQ(frmAbout->ShowModal(), mrOk);
    EXPECT_EQ(platform.ws.Now(), 62500u);
}

// OK at 800 closes the box but leaves its timer running, so a second showing that begins at once
// lasts only the remaining 1700 ms.
TEST_F(Windows, AboutBoxOkBeforeItsTimeAndASecondShowingThatTheTimerCloses)
{
    Create();
    platform.ws.At(800, [] { frmAbout->OKButton->UserClick(); });
    EXPECT_EQ(frmAbout->ShowModal(), mrOk);
    EXPECT_EQ(platform.ws.Now(), 800u);
    EXPECT_TRUE(frmAbout->Timer1->Enabled());
    EXPECT_EQ(frmAbout->ShowModal(), mrCancel); // the About button pressed at once
    EXPECT_EQ(platform.ws.Now(), 2500u);
    EXPECT_FALSE(frmAbout->Timer1->Enabled());
}

TEST_F(Windows, AboutBoxTickWhileHiddenOnlySwitchesTheTimerOff)
{
    Create();
    platform.ws.At(800, [] { frmAbout->OKButton->UserClick(); });
    frmAbout->ShowModal();
    // Moves the clock from 800 to 5800, past the tick at 2500, which finds the box already hidden
    // and must neither show it nor end the program.
    platform.ws.Advance(5000);
    EXPECT_FALSE(frmAbout->Timer1->Enabled());
    EXPECT_FALSE(frmAbout->Visible());
    EXPECT_FALSE(Application->Terminated());
}

// Unlike the main window, the box is kept at 0 when centring would put it off the top left of the
// screen.
TEST_F(Windows, AboutBoxCentredOnceClampedAndLaterWhereItWas)
{
    platform.ws.screen = {200, 100}; // smaller than the box
    Create();
    platform.ws.After(100, [] { frmAbout->Close(); });
    frmAbout->ShowModal();
    EXPECT_EQ(frmAbout->Left(), 0);
    EXPECT_EQ(frmAbout->Top(), 0);
    // The first showing uses up the centring; with poDesigned, later showings take Left and Top as
    // they stand, so the 40 below survives.
    EXPECT_EQ(frmAbout->Position(), TPosition::poDesigned);
    frmAbout->SetLeft(40); // the user dragged it
    platform.ws.After(100, [] { frmAbout->Close(); });
    frmAbout->ShowModal();
    EXPECT_EQ(frmAbout->Left(), 40);
}

TEST_F(Windows, AboutButtonShowsTheBoxModallyWhileTimersGoOn)
{
    platform.dde.running = false;
    Create();
    // Returns at 2500, when the start-up box has closed and the main window's connection timer is
    // running.
    frmNestwatch->Show(); // the About box of the start-up, until 2500
    EXPECT_TRUE(frmNestwatch->tmrConnection->Enabled());
    bool mainDisabled = false;
    std::string lineBehindTheBox;
    platform.ws.At(20000, [&] {
        mainDisabled = !frmNestwatch->Enabled();
        lineBehindTheBox = frmNestwatch->pnlStatus->SimpleText();
        frmAbout->OKButton->UserClick();
    });
    // Blocks until the OK click booked for 20000; the values captured there show the main window's
    // state during the modal showing.
    frmNestwatch->cmdAbout->UserClick();
    EXPECT_EQ(platform.ws.Now(), 20000u);
    EXPECT_TRUE(mainDisabled);
    EXPECT_EQ(lineBehindTheBox, "Not Connected"); // probes ran behind the box
    EXPECT_TRUE(frmNestwatch->Enabled());
    // Clicks on the disabled main window do nothing while the box is up.
    platform.ws.After(10, [] { frmNestwatch->cmdAbout->UserClick(); });
    platform.ws.After(20, [] { frmAbout->OKButton->UserClick(); });
    frmNestwatch->cmdAbout->UserClick();
    EXPECT_FALSE(frmAbout->Visible());
}

// What a click that got through would bring: a second modal showing of the box, whose failure
// opens the error box, or a sit started behind it.
TEST_F(Windows, AClickBehindTheAboutBoxReachesNothing)
{
    Create();
    frmNestwatch->Show();
    // Takes the clock from 2500 to 4000; the probe falls due at 3500.
    platform.ws.Advance(1500); // the first probe found the game: Start can be pressed
    ASSERT_TRUE(frmNestwatch->cmdToggle->Enabled());
    const auto* box = static_cast<const VirtualWindow*>(frmAbout->Native());
    // The start-up showing is already counted, so only the difference tells how often the box was
    // shown by the clicks below.
    const int showsBefore = box->shows;
    // These two clicks fall while the box is up and must be ignored; the third, on the box itself,
    // ends the showing.
    platform.ws.After(100, [] { frmNestwatch->cmdAbout->UserClick(); });
    platform.ws.After(200, [] { frmNestwatch->cmdToggle->UserClick(); });
    platform.ws.After(300, [] { frmAbout->OKButton->UserClick(); });
    frmNestwatch->cmdAbout->UserClick();
    EXPECT_EQ(box->shows, showsBefore + 1);
    EXPECT_TRUE(platform.ws.messageBoxes.empty());
    EXPECT_EQ(frmNestwatch->cmdToggle->Caption(), "Start");
    EXPECT_FALSE(frmNestwatch->tmrNestwatch->Enabled());
    // Closing the box must also hand activation back to the main window.
    EXPECT_EQ(platform.ws.ActiveForm(), frmNestwatch);
}

TEST_F(Windows, ConnectionTimerThatCannotStartIsShownAndTheWindowStillShows)
{
    Create();
    // Set only after Create, when the About box's timer is already running, so that the connection
    // timer is the one refused.
    platform.ws.timersLeft = 0;
    frmNestwatch->Show();
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.ws.messageBoxes[0].text, "Not enough timers available.");
    EXPECT_TRUE(OnScreen(frmNestwatch));
}

} // namespace
