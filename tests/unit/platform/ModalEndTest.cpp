// The end of a modal showing, by each way it ends: the other forms are enabled again before the
// form is hidden, so the activation goes back to the program's window and never to another
// program.
#include <gtest/gtest.h>

#include "CaseName.h"

#include <functional>
#include <ostream>

#include "TestForms.h"
#include "platform/testing/TestPlatform.h"

using namespace platform;
using platform::testing::TestPlatform;

namespace {

struct EndCase {
    const char* name;
    std::function<void(TfrmProbe& modal)> end;
    int result; // -1: the showing raises the failure
    friend void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }
};

// The probe form showing, with a second one created to be shown modally in front of it.
TfrmProbe* ShowProbeAndMakeBox(TestPlatform& platform)
{
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    TfrmProbe* box = nullptr;
    Application->CreateForm(box);
    frmProbe->Show();
    return box;
}

class ModalEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ModalEnd, GivesTheActivationBackToTheWindowBehind)
{
    const EndCase& c = GetParam();
    TestPlatform platform;
    TfrmProbe* box = ShowProbeAndMakeBox(platform);
    ASSERT_EQ(platform.ws.ActiveForm(), frmProbe);
    bool boxActive = false, mainDisabled = false;
    platform.ws.After(500, [&] {
        boxActive = platform.ws.ActiveForm() == box;
        mainDisabled = !frmProbe->Enabled();
        c.end(*box);
    });
    int result = -1;
    try {
        result = box->ShowModal();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Failed inside");
    }
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(boxActive);
    EXPECT_TRUE(mainDisabled);
    EXPECT_FALSE(box->Visible());
    EXPECT_FALSE(box->Modal());
    EXPECT_TRUE(frmProbe->Enabled());
    EXPECT_EQ(platform.ws.ActiveForm(), frmProbe);
    EXPECT_EQ(platform.ws.activationsLost, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modal, ModalEnd,
    ::testing::Values(EndCase{"its result set", [](TfrmProbe& box) { box.SetModalResult(mrOk); }, mrOk},
                      EndCase{"closed by the user", [](TfrmProbe& box) { box.UserClose(); }, mrCancel},
                      EndCase{"the program ending", [](TfrmProbe&) { Application->Terminate(); }, mrCancel},
                      EndCase{"a failure in its loop", [](TfrmProbe&) { throw Exception("Failed inside"); }, -1}),
    &CaseName<EndCase>);

// An error shown while the box is up disables the box too, and enables again only what it
// disabled itself: the form behind stays disabled until the showing ends.
TEST(Modal, AnErrorShownDuringTheShowingLeavesTheFormBehindDisabled)
{
    TestPlatform platform;
    TfrmProbe* box = ShowProbeAndMakeBox(platform);
    bool boxDisabledDuringError = false, mainEnabledAfterError = true, boxActiveAfterError = false;
    platform.ws.onMessageBox = [&](const auto&) {
        boxDisabledDuringError = !box->Enabled();
        return 1;
    };
    platform.ws.After(500, [&] {
        Application->ShowException(Exception("Failed behind"));
        mainEnabledAfterError = frmProbe->Enabled();
        boxActiveAfterError = platform.ws.ActiveForm() == box;
        frmProbe->cmdGo->UserClick(); // behind the box: reaches nothing
        box->SetModalResult(mrOk);
    });
    EXPECT_EQ(box->ShowModal(), mrOk);
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_TRUE(boxDisabledDuringError);
    EXPECT_FALSE(mainEnabledAfterError);
    EXPECT_TRUE(boxActiveAfterError);
    EXPECT_EQ(frmProbe->clicks, 0);
    EXPECT_TRUE(frmProbe->Enabled());
    EXPECT_TRUE(box->Enabled());
    EXPECT_EQ(platform.ws.ActiveForm(), frmProbe);
}

// The fake's rule itself: with no window of the program left to take it, the activation goes
// to another program, as it does when the start-up About box closes before the main window
// shows.
TEST(Modal, WithNothingBehindTheActivationLeavesTheProgram)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    platform.ws.After(100, [] { frmProbe->SetModalResult(mrOk); });
    EXPECT_EQ(frmProbe->ShowModal(), mrOk);
    EXPECT_EQ(platform.ws.ActiveForm(), nullptr);
    EXPECT_EQ(platform.ws.activationsLost, 1);
}

} // namespace
