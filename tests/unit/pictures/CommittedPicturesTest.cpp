// The committed pictures in resources/: in step with their pixel text, and holding the sizes,
// depths, colours and transparency that the program's windows rely on.
#include "PictureDecoder.h"

#include "PictureEncoder.h"
#include "PixelText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace picturetest {
namespace {

// Checks the committed icon and two bitmaps in two ways. One parameterized test encodes each
// picture's pixel text again and compares the result with the committed file byte for byte. The
// others decode the files and check fixed facts, which must still hold when a picture and its text
// are changed together. Each test reads its files afresh, and one that cannot be opened or decoded
// throws, which fails the test.
const std::string resources = std::string(NESTWATCH_SOURCE_DIR) + "/resources/";

DecodedPicture programIcon() { return decodeIco(readFile(resources + "Nestwatch.ico")); }
DecodedPicture aboutGlyph() { return decodeBmp(readFile(resources + "AboutGlyph.bmp")); }
// Despite its file name this is not the program's icon, which is Nestwatch.ico above.
DecodedPicture aboutPicture() { return decodeBmp(readFile(resources + "ProgramIcon.bmp")); }

class CommittedPicture : public testing::TestWithParam<const char*> {};

TEST_P(CommittedPicture, IsWhatTheGeneratorMakesFromItsPixelText) {
    const std::string name = GetParam();
    // The text keeps the picture's extension in its name, as in pixels/Nestwatch.ico.txt.
    const std::string textPath = resources + "pixels/" + name + ".txt";
    const std::vector<std::uint8_t> textBytes = readFile(textPath);
    const std::string text(textBytes.begin(), textBytes.end());

    const auto generated = pixelart::encodePicture(pixelart::parsePixelText(text, textPath));

    // Comparing to a bool keeps a mismatch to the message below; EXPECT_EQ would print byte values
    // as well.
    EXPECT_TRUE(generated == readFile(resources + name))
        << "resources/" << name << " is out of step with its pixel text; run scripts/pictures";
}

INSTANTIATE_TEST_SUITE_P(Resources, CommittedPicture,
                         testing::Values("Nestwatch.ico", "AboutGlyph.bmp", "ProgramIcon.bmp"));

TEST(ProgramIconFile, IsOne32By32ImageInTheSixteenStandardColours) {
    // The order counts, since the palette is compared entry by entry: index 7 is the 192 grey and
    // index 8 the 128 grey.
    const std::array<Colour, 16> standard{{{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
                                           {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                           {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                                           {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
    const DecodedPicture icon = programIcon();

    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.bitsPerPixel, 4);
    // With both ends given, std::equal also fails when the palette does not have 16 entries.
    EXPECT_TRUE(std::equal(icon.palette.begin(), icon.palette.end(), standard.begin(), standard.end()));
}

TEST(ProgramIconFile, MaskLeaves390PixelsTransparentAndBlackUnderneath) {
    const DecodedPicture icon = programIcon();

    int transparent = 0;
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        if (!icon.transparent[i]) continue;
        ++transparent;
        // A masked pixel that is not black in the colour image would invert the screen behind.
        EXPECT_EQ(icon.pixels[i], (Colour{0, 0, 0})) << "pixel " << i;
    }
    // Of 32 x 32 = 1024 pixels, this leaves 634 drawn.
    EXPECT_EQ(transparent, 390);
}

TEST(AboutGlyphFile, IsOne15By24TrueColourImageOnPureGreen) {
    const DecodedPicture glyph = aboutGlyph();

    EXPECT_EQ(glyph.width, 15);  // one image: a strip of button states would be wider
    EXPECT_EQ(glyph.height, 24);
    EXPECT_EQ(glyph.bitsPerPixel, 24);
    EXPECT_EQ(glyph.bottomLeft(), (Colour{0, 255, 0}));
}

TEST(AboutPictureFile, Is32By32EightBitsWith26ColoursUsed) {
    const DecodedPicture picture = aboutPicture();

    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 32);
    EXPECT_EQ(picture.bitsPerPixel, 8);
    EXPECT_EQ(picture.palette.size(), 256u);
    // The set counts distinct colours in the pixels, so palette entries that no pixel uses do not
    // matter.
    EXPECT_EQ(std::set<Colour>(picture.pixels.begin(), picture.pixels.end()).size(), 26u);
}

TEST(AboutPictureFile, BackgroundCoversExactlyTheIconsTransparentPixels) {
    const Colour background{96, 255, 0};
    const DecodedPicture picture = aboutPicture();
    const DecodedPicture icon = programIcon();
    // The loop indexes the icon's mask by the picture's coordinates, so a different pixel count
    // must stop the test here.
    ASSERT_EQ(picture.pixels.size(), icon.transparent.size());

    EXPECT_EQ(picture.bottomLeft(), background);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool isBackground = picture.at(x, y) == background;
            const bool iconTransparent = icon.transparent[static_cast<std::size_t>(y * icon.width + x)];
            // Fails both ways: for background colour inside the drawing, and for another colour
            // where the icon is transparent.
            EXPECT_EQ(isBackground, iconTransparent) << "at x " << x << ", y " << y;
        }
    }
}

}  // namespace
}  // namespace picturetest
