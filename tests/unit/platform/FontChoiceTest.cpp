#include <gtest/gtest.h>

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
