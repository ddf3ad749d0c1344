#include <gtest/gtest.h>

#include <string>

#include "TestForms.h"
#include "platform/testing/TestPlatform.h"
#include "platform/testing/VirtualWindowSystem.h"

using namespace platform;
using platform::testing::TestPlatform;

TEST(Application, CreateFormSetsTheReferenceFirstAndMakesTheMainForm)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    ASSERT_NE(frmProbe, nullptr);
    EXPECT_EQ(seenInConstructor, frmProbe);
    EXPECT_EQ(Application->MainForm(), frmProbe);
    EXPECT_EQ(frmProbe->created, 1);
    EXPECT_FALSE(frmProbe->Visible());
    EXPECT_EQ(frmProbe->Caption(), "Probe \"quoted\"");
    EXPECT_EQ(frmProbe->lblText->Font().Height, 19);
    EXPECT_TRUE(frmProbe->lblText->Font().Bold);
    EXPECT_EQ(frmProbe->cmdGo->Font().Height, 11); // the form's font
    EXPECT_EQ(frmProbe->Width(), 206);
    frmProbe->cmdGo->UserClick();
    EXPECT_EQ(frmProbe->clicks, 1);
    frmProbe->cmdGo->SetEnabled(false);
    frmProbe->cmdGo->UserClick();
    EXPECT_EQ(frmProbe->clicks, 1);
    platform.Exit();
}

TEST(Application, FailedCreationLeavesTheReferenceNullAndReachesTheGuard)
{
    TestPlatform platform;
    Application->SetTitle("Nestwatch");
    seenInConstructor = nullptr;
    // The entry routine's guard: show what escapes start-up.
    try {
        Application->CreateForm(frmProbe); // no layout for it
        FAIL() << "created without a layout";
    } catch (const Exception& e) {
        EXPECT_NE(seenInConstructor, nullptr); // the reference held the form while it was built
        Application->ShowException(e);
    }
    EXPECT_EQ(frmProbe, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(Application->Forms().empty());
    ASSERT_EQ(platform.ws.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.ws.messageBoxes[0].text, "The layout of frmProbe cannot be read.");
    EXPECT_EQ(platform.ws.messageBoxes[0].caption, "Nestwatch");
}

TEST(Application, ErrorDisplayDisablesTheOtherWindowsWhileOpen)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    frmProbe->Show();
    bool enabledDuringBox = true, activeDuringBox = true;
    platform.ws.onMessageBox = [&](const auto&) {
        enabledDuringBox = frmProbe->Enabled();
        activeDuringBox = platform.ws.ActiveForm() == frmProbe;
        return 1;
    };
    Application->ShowException(Exception("Boom"));
    EXPECT_FALSE(enabledDuringBox);
    EXPECT_FALSE(activeDuringBox);
    EXPECT_TRUE(frmProbe->Enabled());
    // The closing box found the form still disabled; the display takes the activation back.
    EXPECT_EQ(platform.ws.activationsLost, 1);
    EXPECT_EQ(platform.ws.ActiveForm(), frmProbe);
}

TEST(Application, ClosingTheMainFormEndsTheLoop)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    platform.ws.After(5000, [] { frmProbe->UserClose(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(platform.ws.Now(), 5000u);
    EXPECT_FALSE(frmProbe->Visible());
}

TEST(Application, ModalShowingRunsANestedLoopWithTicks)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    frmProbe->Show();
    // A second form of the same class, shown modally over the first.
    TfrmProbe* second = nullptr;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(second);
    frmProbe->tmrTick->SetEnabled(true); // ticks go on behind the modal form
    bool mainEnabled = true;
    platform.ws.After(1200, [&] {
        mainEnabled = frmProbe->Enabled();
        second->cmdGo->UserClick();
        second->SetModalResult(mrOk);
    });
    EXPECT_EQ(second->ShowModal(), mrOk);
    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(frmProbe->Enabled());
    EXPECT_EQ(frmProbe->clicks, 2); // two ticks of the main form's timer
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ(platform.ws.ActiveForm(), frmProbe);
    // Closing a modal form ends it with mrCancel.
    platform.ws.After(100, [&] { second->UserClose(); });
    EXPECT_EQ(second->ShowModal(), mrCancel);
}

// A click reaches its handler only where the user could make it: on a control that is enabled
// and visible, on a form that is enabled.
TEST(Application, AClickReachesTheHandlerOnlyOnAnEnabledVisibleControlOfAnEnabledForm)
{
    struct Case {
        const char* name;
        bool enabled, visible, formEnabled;
        int clicks;
    };
    for (const Case& c : {Case{"all", true, true, true, 1}, Case{"control disabled", false, true, true, 0},
                          Case{"control hidden", true, false, true, 0},
                          Case{"form disabled", true, true, false, 0}}) {
        SCOPED_TRACE(c.name);
        TestPlatform platform;
        platform.ws.layouts["frmProbe"] = kProbeLayout;
        Application->CreateForm(frmProbe);
        frmProbe->Show();
        frmProbe->cmdGo->SetEnabled(c.enabled);
        frmProbe->cmdGo->SetVisible(c.visible);
        frmProbe->SetEnabled(c.formEnabled);
        frmProbe->cmdGo->UserClick();
        EXPECT_EQ(frmProbe->clicks, c.clicks);
    }
}

TEST(Application, AFormThatItsShowHandlerHidesNeverAppears)
{
    TestPlatform platform;
    std::string layout = kProbeLayout;
    layout.insert(layout.find("OnCreate"), "OnShow = FormShow\n");
    platform.ws.layouts["frmProbe"] = layout;
    Application->CreateForm(frmProbe);
    frmProbe->hideOnShow = true;
    frmProbe->Show();
    EXPECT_EQ(frmProbe->shows, 1);
    EXPECT_FALSE(frmProbe->Visible());
    const auto* window = static_cast<const platform::testing::VirtualWindow*>(frmProbe->Native());
    EXPECT_EQ(window->shows, 0);
    EXPECT_EQ(platform.ws.ActiveForm(), nullptr);
    // Shown again without the handler hiding it, it appears.
    frmProbe->hideOnShow = false;
    frmProbe->Show();
    EXPECT_EQ(frmProbe->shows, 2);
    EXPECT_EQ(window->shows, 1);
}
