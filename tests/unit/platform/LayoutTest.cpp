#include <gtest/gtest.h>

#include "CaseName.h"

#include <string>

#include "TestForms.h"
#include "platform/Layout.h"
#include "platform/testing/TestPlatform.h"

using namespace platform;
using platform::testing::TestPlatform;

namespace {

struct BadLayout {
    const char* name;
    std::string text;
    std::string expected; // a part of the message
};

class LayoutFailure : public ::testing::TestWithParam<BadLayout> {};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_P(LayoutFailure, FailsTheFormsCreationWithAClearMessage)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = GetParam().text;
    try {
        Application->CreateForm(frmProbe);
        FAIL() << "created";
    } catch (const ELayoutError& e) {
        EXPECT_NE(e.Message().find(GetParam().expected), std::string::npos) << e.Message();
    }
    EXPECT_EQ(frmProbe, nullptr);
    EXPECT_TRUE(Application->Forms().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutFailure,
    ::testing::Values(
        BadLayout{"empty", "# nothing\n", "the layout is empty"},
        BadLayout{"other form", Replace(kProbeLayout, "[frmProbe: TfrmProbe]", "[frmOther: TfrmProbe]"),
                  "describes frmOther"},
        BadLayout{"unknown member", Replace(kProbeLayout, "[cmdGo: TButton]", "[cmdStop: TButton]"),
                  "no member \"cmdStop\""},
        BadLayout{"wrong class", Replace(kProbeLayout, "[cmdGo: TButton]", "[cmdGo: TLabel]"),
                  "is a TButton, not a TLabel"},
        BadLayout{"member missing", Replace(kProbeLayout, "[tmrTick: TTimer]", "[tmrTick: TTimer]\n[lblText: TLabel]"),
                  "twice"},
        BadLayout{"unknown handler", Replace(kProbeLayout, "OnClick = cmdGoClick", "OnClick = cmdStopClick"),
                  "no handler \"cmdStopClick\""},
        BadLayout{"unknown setting", Replace(kProbeLayout, "Caption = \"Go\"", "Kaption = \"Go\""),
                  "unknown setting \"Kaption\""},
        BadLayout{"unknown choice", Replace(kProbeLayout, "BorderStyle = bsSingle", "BorderStyle = bsSizeable"),
                  "unknown setting \"BorderStyle\""},
        BadLayout{"not a number", Replace(kProbeLayout, "Left = 10", "Left = 1O"), "not a number"},
        BadLayout{"open text", Replace(kProbeLayout, "Caption = \"Go\"", "Caption = \"Go"), "not closed"},
        BadLayout{"wrong kind", Replace(kProbeLayout, "Enabled = false", "Enabled = 0"), "true or false"},
        BadLayout{"no section", "Caption = \"x\"\n", "before the first section"}),
    &CaseName<BadLayout>);

TEST(Layout, MissingMemberIsReported)
{
    TestPlatform platform;
    std::string text = kProbeLayout;
    text = text.substr(0, text.find("[tmrTick: TTimer]"));
    platform.ws.layouts["frmProbe"] = text;
    EXPECT_THROW(Application->CreateForm(frmProbe), ELayoutError);
    EXPECT_EQ(frmProbe, nullptr);
}

TEST(Layout, BoundsAndOwnFontsScaleWithTheSystemTextHeight)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    platform.ws.textHeight = 16; // 120 dpi
    Application->CreateForm(frmProbe);
    EXPECT_EQ(frmProbe->ClientWidth(), 246);
    EXPECT_EQ(frmProbe->ClientHeight(), 123);
    EXPECT_EQ(frmProbe->cmdGo->BoundsRect(), (TRect{12, 49, 92, 26}));
    EXPECT_EQ(frmProbe->lblText->Font().Height, 23);
    EXPECT_EQ(frmProbe->Font().Height, 14);
}

} // namespace
