/*
 * Creates the probe form from its layout text, intact or with one piece altered, on a virtual
 * window system, and checks either the error raised or the sizes that result. Text and system
 * metrics go into the platform before CreateForm, because creation reads the layout and scales it
 * at once. Bounds are multiplied by the system's text height over the layout's 13, fonts by the
 * DPI over 96. Later tests scale a living form again and check the whole-number multiples used for
 * pictures.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include <ostream>
#include <string>

#include "TestForms.h"
#include "platform/Layout.h"
#include "platform/testing/TestPlatform.h"
#include "platform/testing/VirtualWindowSystem.h"

using namespace platform;
using platform::testing::TestPlatform;

namespace {

struct BadLayout {
    const char* name;
    std::string text;
    std::string expected; // a part of the message
    int line;             // the line it names; 0: an error of the whole layout, no line
    friend void PrintTo(const BadLayout& c, std::ostream* out) { *out << c.name; }
};

class LayoutFailure : public ::testing::TestWithParam<BadLayout> {};

// Changes the first match only. When the pattern is absent, find gives npos and replace throws
// std::out_of_range, so a pattern that no longer fits kProbeLayout cannot pass the layout through
// unaltered.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Only ELayoutError is caught, so another kind of exception fails the test by escaping. The checks
// after the catch make sure that a half-built form is left neither in the reference nor in the
// application's list.
TEST_P(LayoutFailure, FailsTheFormsCreationWithAClearMessage)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = GetParam().text;
    try {
        Application->CreateForm(frmProbe);
        FAIL() << "created";
    } catch (const ELayoutError& e) {
        EXPECT_NE(e.Message().find(GetParam().expected), std::string::npos) << e.Message();
        if (GetParam().line != 0) {
            EXPECT_NE(e.Message().find("line " + std::to_string(GetParam().line) + ":"), std::string::npos)
                << e.Message();
        }
    }
    EXPECT_EQ(frmProbe, nullptr);
    EXPECT_TRUE(Application->Forms().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutFailure,
    ::testing::Values(
        BadLayout{"empty", "# nothing\n", "the layout is empty", 1},
        BadLayout{"other form", Replace(kProbeLayout, "[frmProbe: TfrmProbe]", "[frmOther: TfrmProbe]"),
                  "describes frmOther", 0},
        BadLayout{"unknown member", Replace(kProbeLayout, "[cmdGo: TButton]", "[cmdStop: TButton]"),
                  "no member \"cmdStop\"", 21},
        BadLayout{"wrong class", Replace(kProbeLayout, "[cmdGo: TButton]", "[cmdGo: TLabel]"),
                  "is a TButton, not a TLabel", 21},
        BadLayout{"member missing", Replace(kProbeLayout, "[tmrTick: TTimer]", "[tmrTick: TTimer]\n[lblText: TLabel]"),
                  "twice", 29},
        BadLayout{"unknown handler", Replace(kProbeLayout, "OnClick = cmdGoClick", "OnClick = cmdStopClick"),
                  "no handler \"cmdStopClick\"", 27},
        BadLayout{"unknown setting", Replace(kProbeLayout, "Caption = \"Go\"", "Kaption = \"Go\""),
                  "unknown setting \"Kaption\"", 26},
        BadLayout{"unknown choice", Replace(kProbeLayout, "BorderStyle = bsSingle", "BorderStyle = bsSizeable"),
                  "unknown setting \"BorderStyle\"", 7},
        BadLayout{"not a number", Replace(kProbeLayout, "Left = 10", "Left = 1O"), "not a number", 22},
        BadLayout{"open text", Replace(kProbeLayout, "Caption = \"Go\"", "Caption = \"Go"), "not closed", 26},
        BadLayout{"wrong kind", Replace(kProbeLayout, "Enabled = false", "Enabled = 0"), "true or false", 29},
        BadLayout{"no section", "Caption = \"x\"\n", "before the first section", 1},
        BadLayout{"a minus alone", Replace(kProbeLayout, "Left = 10", "Left = -"), "not a number", 22},
        BadLayout{"a minus after the digits", Replace(kProbeLayout, "Left = 10", "Left = 10-"), "not a number", 22},
        BadLayout{"after blank and comment lines", Replace(kProbeLayout, "Left = 10", "\n# moved\n\nLeft = 1O"),
                  "not a number", 25}),
    &CaseName<BadLayout>);

TEST(Layout, NegativeNumbersAreNumbers)
{
    TestPlatform platform;
    // The first match is the label's, since its section stands before the button's.
    std::string text = Replace(kProbeLayout, "Left = 4\n", "Left = -4\n");
    text = Replace(text, "Top = 4\n", "Top = -12\n");
    text = Replace(text, "Caption = \"Go\"", "Caption = \"Go\"\nTag = -1");
    platform.ws.layouts["frmProbe"] = text;
    Application->CreateForm(frmProbe);
    // The four values are left, top, width and height, not two corners: 100 and 26 are the label's
    // laid-out size, which a negative origin leaves alone.
    EXPECT_EQ(frmProbe->lblText->BoundsRect(), (TRect{-4, -12, 100, 26}));
    EXPECT_EQ(frmProbe->cmdGo->Tag(), -1);
}

TEST(Layout, MissingMemberIsReported)
{
    TestPlatform platform;
    std::string text = kProbeLayout;
    // Cutting the text here leaves tmrTick bound by the form's constructor but described by no
    // section, the reverse of a section that names an unknown member.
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
    platform.ws.dpi = 120;
    Application->CreateForm(frmProbe);
    EXPECT_EQ(frmProbe->ClientWidth(), 246);
    EXPECT_EQ(frmProbe->ClientHeight(), 123);
    // Results go to the nearest whole number, not down: the height is 21 * 16 / 13 = 25.85, so 26,
    // while the width is 75 * 16 / 13 = 92.3, so 92.
    EXPECT_EQ(frmProbe->cmdGo->BoundsRect(), (TRect{12, 49, 92, 26}));
    // Fonts follow the DPI itself (19 * 1.25 = 23.75), not the text height's 16 / 13.
    EXPECT_EQ(frmProbe->lblText->Font().Height, 24);
    // The form's font follows the same rule: 11 * 1.25 = 13.75, so 14.
    EXPECT_EQ(frmProbe->Font().Height, 14);
}

// Bounds follow the ratio of text heights and fonts the DPI, each on its own: a system whose
// text height is the layout's at another DPI still scales the fonts, and one whose text height
// differs at 96 dpi keeps them.
struct SystemCase {
    const char* name;
    int textHeight, dpi;
    int clientWidth;
    TRect go;
    int labelFont, formFont;
    friend void PrintTo(const SystemCase& c, std::ostream* out) { *out << c.name; }
};

class LayoutOnASystem : public ::testing::TestWithParam<SystemCase> {};

TEST_P(LayoutOnASystem, ScalesBoundsByTheTextHeightAndFontsByTheDpi)
{
    const SystemCase& c = GetParam();
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    platform.ws.textHeight = c.textHeight;
    platform.ws.dpi = c.dpi;
    Application->CreateForm(frmProbe);
    EXPECT_EQ(frmProbe->TextHeight(), c.textHeight);
    EXPECT_EQ(frmProbe->Dpi(), c.dpi);
    EXPECT_EQ(frmProbe->ClientWidth(), c.clientWidth);
    EXPECT_EQ(frmProbe->cmdGo->BoundsRect(), c.go);
    EXPECT_EQ(frmProbe->lblText->Font().Height, c.labelFont);
    EXPECT_EQ(frmProbe->Font().Height, c.formFont);
    // The layout gives the button no font, so it must show the form's scaled one, unlike the label
    // with its own height.
    EXPECT_EQ(frmProbe->cmdGo->Font().Height, c.formFont);
}

// With a text height of 20 the button's top is 40 * 20 / 13 = 61.5, so 62, and with 11 it is 40 *
// 11 / 13 = 33.8, so 34. At 144 dpi the fonts fall on exact halves, 19 * 1.5 = 28.5 and 11 * 1.5 =
// 16.5, and both round up, to 29 and 17.
INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutOnASystem,
    ::testing::Values(SystemCase{"as designed", 13, 96, 200, {10, 40, 75, 21}, 19, 11},
                      SystemCase{"text height as designed at 144 dpi", 13, 144, 200, {10, 40, 75, 21}, 29, 17},
                      SystemCase{"text height as designed at 120 dpi", 13, 120, 200, {10, 40, 75, 21}, 24, 14},
                      SystemCase{"larger text at 96 dpi", 20, 96, 308, {15, 62, 115, 32}, 19, 11},
                      SystemCase{"smaller text at 120 dpi", 11, 120, 169, {8, 34, 63, 18}, 24, 14}),
    &CaseName<SystemCase>);

// A change of DPI scales the layout again; each scaling starts from the stored values, so a
// round of changes ends exactly where it began, and the native windows hear of it.
TEST(Layout, ScalingAgainStartsFromTheStoredLayoutAndNeverDrifts)
{
    TestPlatform platform;
    platform.ws.layouts["frmProbe"] = kProbeLayout;
    Application->CreateForm(frmProbe);
    struct Case {
        int textHeight, dpi;
        int clientWidth;
        TRect go;
        int labelFont, formFont, pixelMultiple;
    };
    // The second step would expose scaling from the current bounds: the button's top of 62 would
    // become 62 * 16 / 20 = 49.6, so 50, where the stored 40 gives 49. The pixel multiple stays
    // whole, 1 at one and a half times the design size and 2 at twice.
    for (const Case& c : {Case{20, 144, 308, {15, 62, 115, 32}, 29, 17, 1},
                          Case{16, 120, 246, {12, 49, 92, 26}, 24, 14, 1},
                          Case{26, 192, 400, {20, 80, 150, 42}, 38, 22, 2},
                          Case{13, 96, 200, {10, 40, 75, 21}, 19, 11, 1}}) {
        SCOPED_TRACE(c.textHeight);
        frmProbe->ScaleTo(c.textHeight, c.dpi);
        EXPECT_EQ(frmProbe->TextHeight(), c.textHeight);
        EXPECT_EQ(frmProbe->ClientWidth(), c.clientWidth);
        EXPECT_EQ(frmProbe->cmdGo->BoundsRect(), c.go);
        EXPECT_EQ(frmProbe->lblText->Font().Height, c.labelFont);
        EXPECT_EQ(frmProbe->Font().Height, c.formFont);
        EXPECT_EQ(frmProbe->PixelMultiple(), c.pixelMultiple);
    }
    EXPECT_EQ(frmProbe->DesignFont().Height, 11);
    auto* label = static_cast<platform::testing::VirtualWindow*>(frmProbe->lblText->Native());
    // One notice for each of the four ScaleTo calls above.
    EXPECT_EQ(label->changes[static_cast<int>(Change::Font)], 4);
    EXPECT_EQ(label->changes[static_cast<int>(Change::Bounds)], 4);
    // The form's own window too: it makes the font of every control that takes the form's.
    auto* form = static_cast<platform::testing::VirtualWindow*>(frmProbe->Native());
    EXPECT_EQ(form->changes[static_cast<int>(Change::Font)], 4);
}

TEST(Layout, PicturesScaleByWholeMultiplesThatFit)
{
    struct Case {
        TSize room;
        int most, expected;
    };
    // The smaller side decides: a room of 64 by 95 holds 32 twice. A room of 100 would hold it
    // three times but is capped at 2, and one of 20 still gives 1, so a picture is never scaled to
    // nothing.
    for (const Case& c : {Case{{32, 32}, 1, 1}, Case{{49, 49}, 9, 1}, Case{{64, 64}, 9, 2}, Case{{64, 95}, 9, 2},
                          Case{{20, 20}, 9, 1}, Case{{100, 100}, 2, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.room.Width << " x " << c.room.Height << ", at most " << c.most);
        EXPECT_EQ(WholeMultiple({32, 32}, c.room, c.most), c.expected);
    }
}

} // namespace
