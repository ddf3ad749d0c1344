#include <gtest/gtest.h>

#include <vector>

#include "platform/FontChoice.h"

using namespace platform;

namespace {

TEST(FontChoice, AFontServesOnlyWithTheAskedHeightAndTheWeightItReallyDraws)
{
    struct Case {
        const char* what;
        FontTrial made;
        int height;
        bool bold;
        bool serves;
    };
    for (const Case& c : {
             Case{"the named face at its own size", {11, false}, 11, false, true},
             Case{"a bitmap face's largest strike below the size", {16, false}, 19, false, false},
             Case{"a face that reports bold and draws regular", {19, false}, 19, true, false},
             Case{"a stand-in that draws bold", {19, true}, 19, true, true},
             Case{"a stand-in a pixel short", {21, false}, 22, false, false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Serves(c.made, c.height, c.bold), c.serves);
        EXPECT_EQ(Misfit(c.made, c.height, c.bold) == 0, c.serves);
    }
    // Nearest when none serves: the right weight before the right height.
    EXPECT_LT(Misfit({16, true}, 19, true), Misfit({19, false}, 19, true));
    EXPECT_LT(Misfit({21, false}, 22, false), Misfit({16, false}, 22, false));
}

// The trials of one layout font, the named face first, as the system made them: a bitmap face
// without the size or the weight, a stand-in a third wider than the named face, one condensed
// to within a few percent, one of the wrong height.
TEST(FontChoice, AStandInIsPickedByWidthAsWellAsHeightAndWeight)
{
    const FontTrial namedServes{19, true, 220}, namedTooSmall{16, true, 220}, namedUnbolded{19, false, 220};
    const FontTrial wide{19, true, 295}, condensed{19, true, 228}, nearer{19, true, 216}, tooTall{22, true, 220},
        regular{19, false, 221};
    struct Case {
        const char* what;
        std::vector<FontTrial> trials;
        FontPick expected;
    };
    for (const Case& c : {
             Case{"the named face as it stands, however wide the others", {namedServes, wide, nearer}, {0, false}},
             Case{"the stand-in nearest the named face's width", {namedTooSmall, wide, condensed, nearer}, {3, false}},
             Case{"a condensed stand-in before a wide one", {namedTooSmall, wide, condensed}, {2, false}},
             Case{"the width never outweighs the height or the weight", {namedTooSmall, tooTall, regular, wide},
                  {3, false}},
             Case{"no stand-in close: the named face drawn bold by hand", {namedUnbolded, wide}, {0, true}},
             Case{"none close and the named face lacks the size: the nearest", {namedTooSmall, wide}, {1, false}},
             Case{"nothing of the right height and weight: the nearest height", {namedTooSmall, tooTall}, {0, false}},
         }) {
        SCOPED_TRACE(c.what);
        const FontPick pick = PickFont(c.trials, 19, true, 220);
        EXPECT_EQ(pick.trial, c.expected.trial);
        EXPECT_EQ(pick.doubleStruck, c.expected.doubleStruck);
    }
    EXPECT_EQ(WidthMisfit(228, 220), 36);
    EXPECT_EQ(WidthMisfit(212, 220), 36);
    EXPECT_LE(WidthMisfit(228, 220), kWidthTolerance);
    EXPECT_GT(WidthMisfit(232, 220), kWidthTolerance);
}

// The widths the layout means, from the named face asked at the design height: its own where
// its strike is no taller (a bitmap face answers a missing size with the strike below, and the
// system's widths for it are the face's, bold included), in proportion where it is taller.
TEST(FontChoice, TheMeantWidthIsTheNamedFacesAtTheDesignHeightAtTheLayoutsScale)
{
    struct Case {
        const char* what;
        int namedWidth, namedCharHeight, designCharHeight, num, den;
        int expected;
        bool known;
    };
    for (const Case& c : {
             Case{"the exact strike, unscaled", 220, 19, 19, 13, 13, 220, true},
             Case{"the strike below, unscaled", 220, 16, 19, 13, 13, 220, true},
             Case{"the strike below, scaled", 220, 16, 19, 16, 13, 271, true},
             Case{"a strike above the size", 165, 13, 11, 16, 13, 172, false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MeantWidth(c.namedWidth, c.namedCharHeight, c.designCharHeight, c.num, c.den), c.expected);
        EXPECT_EQ(KnowsDesignWidths(c.namedCharHeight, c.designCharHeight), c.known);
    }
}

// A text drawn as wide as meant: its glyphs' advances spread in proportion, every glyph ending
// where its share of the width ends, the last at the width exactly.
TEST(FontChoice, AdvancesAreSpreadOverTheWidthMeantInProportion)
{
    struct Case {
        const char* what;
        std::vector<int> advances;
        int width;
        std::vector<int> expected;
    };
    for (const Case& c : {
             Case{"as wide as drawn", {5, 7, 3}, 15, {5, 7, 3}},
             Case{"condensed by a third", {12, 12, 12}, 24, {8, 8, 8}},
             Case{"rounding carried along, not lost", {10, 10, 10}, 20, {7, 6, 7}},
             Case{"widened", {4, 6}, 15, {6, 9}},
             Case{"nothing to spread", {}, 10, {}},
         }) {
        SCOPED_TRACE(c.what);
        const std::vector<int> spread = SpreadAdvances(c.advances, c.width);
        EXPECT_EQ(spread, c.expected);
        int sum = 0;
        for (int a : spread)
            sum += a;
        if (!c.advances.empty()) {
            EXPECT_EQ(sum, c.width);
        }
    }
}

TEST(FontChoice, TheLayoutsTextHeightIsInProportionToTheDpiUnlessTheNamedFaceMeasuresIt)
{
    struct Case {
        int dpi;
        int expected;
    };
    for (const Case& c : {Case{96, 13}, Case{120, 16}, Case{144, 20}, Case{192, 26}}) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(LayoutTextHeight(13, c.dpi, nullptr), c.expected);
    }
    const int measured = 16;
    EXPECT_EQ(LayoutTextHeight(13, 120, &measured), 16);
    const int nothing = 0;
    EXPECT_EQ(LayoutTextHeight(13, 144, &nothing), 20);
}

} // namespace
