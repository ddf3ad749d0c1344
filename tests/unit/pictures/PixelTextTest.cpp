// The pixel-art generator: what it refuses in a pixel text, and the byte layout it writes.
#include "PictureDecoder.h"

#include "PictureEncoder.h"
#include "PixelText.h"

#include <gtest/gtest.h>

#include <string>

namespace picturetest {
namespace {

// Tests the pixel-text parser and the encoder on three small valid texts, one for each format. For
// the refusals, each text is a base with one edit, and the parser must throw a PixelTextError
// containing the expected words. For the layout, the unedited bases are parsed, encoded and read
// back with the test decoder, then compared with pixels written out by hand. An edit to a base
// therefore affects both the line numbers in the messages and the expected pixels.
const std::string icon =
    "# a 3 x 2 icon\n"
    "format ico4\n"
    "size 3 2\n"
    "transparent .\n"
    "colour k 000000 black\n"
    "colour y FFFF00 yellow\n"
    "pixels\n"
    "k.y\n"
    ".yk\n"
    "end\n";

// The declared 3 colours include the background. The order of the colour lines matters too: the
// encoding test expects it in the palette.
const std::string bitmap8 =
    "format bmp8\n"
    "size 3 2\n"
    "background .\n"
    "colours 3\n"
    "colour . 60FF00\n"
    "colour a 102030\n"
    "colour b F0E0D0\n"
    "pixels\n"
    "ab.\n"
    ".ba\n"
    "end\n";

// The same pixels as bitmap8, but with another green as background and no colours line.
const std::string bitmap24 =
    "format bmp24\n"
    "size 3 2\n"
    "background .\n"
    "colour . 00FF00\n"
    "colour a 102030\n"
    "colour b F0E0D0\n"
    "pixels\n"
    "ab.\n"
    ".ba\n"
    "end\n";

// Changes the first match only. A missing match throws, so that an edit to a base text cannot
// leave a case testing the unchanged, valid text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no '" + from + "' in the base text");
    return text.replace(at, from.size(), to);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is a fragment to look for, not the whole text.
struct RefusedText {
    const char* name;
    std::string text;
    const char* message;
};

// GoogleTest finds this through the type's namespace; without it a failure would show the struct
// as raw bytes.
void PrintTo(const RefusedText& refused, std::ostream* out) { *out << refused.name; }

class PixelTextRefuses : public testing::TestWithParam<RefusedText> {};

TEST_P(PixelTextRefuses, WithAMessageNamingTheFault) {
    try {
        // The second argument is the name that messages put before the line number, as in
        // "t.txt:9:".
        pixelart::parsePixelText(GetParam().text, "t.txt");
        FAIL() << "accepted";
    } catch (const pixelart::PixelTextError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PixelTextRefuses,
    testing::Values(
        RefusedText{"TooFewRows", replaced(icon, ".yk\n", ""), "t.txt:9: 1 pixel rows, expected 2"},
        RefusedText{"TooManyRows", replaced(icon, ".yk\n", ".yk\nkkk\n"), "3 pixel rows, expected 2"},
        RefusedText{"RowTooWide", replaced(icon, ".yk\n", ".ykk\n"), "t.txt:9: row 2 is 4 pixels wide, expected 3"},
        RefusedText{"RowTooNarrow", replaced(bitmap24, "ab.\n", "ab\n"), "row 1 is 2 pixels wide, expected 3"},
        RefusedText{"UnknownCharacter", replaced(icon, "k.y", "k.z"), "row 1, column 3: unknown pixel character 'z'"},
        RefusedText{"IconColourOutsideTheStandard16", replaced(icon, "FFFF00", "FFFF01"),
                    "colour 'y' (FFFF01) is not one of the 16 standard colours"},
        RefusedText{"UsedColoursOtherThanDeclared", replaced(bitmap8, "colours 3", "colours 4"),
                    "3 colours are used, the header declares 4"},
        RefusedText{"Bmp8WithoutColourCount", replaced(bitmap8, "colours 3\n", ""), "needs a 'colours' line"},
        RefusedText{"ColourNeverUsed", replaced(bitmap24, "pixels", "colour c 0000FF\npixels"), "colour 'c' is never used"},
        RefusedText{"ColourCharacterTwice", replaced(bitmap24, "colour b F0E0D0", "colour a F0E0D0"),
                    "colour 'a' defined twice"},
        RefusedText{"ColourValueTwice", replaced(bitmap24, "F0E0D0", "102030"), "'a' and 'b' are both 102030"},
        RefusedText{"BadHex", replaced(bitmap24, "F0E0D0", "F0E0G0"), "'F0E0G0' is not RRGGBB in hex"},
        RefusedText{"BottomLeftNotBackground", replaced(bitmap24, ".ba\n", "b.a\n"),
                    "the bottom-left pixel must be the background '.'"},
        RefusedText{"BitmapWithoutBackground", replaced(bitmap24, "background .\n", ""), "needs a 'background' line"},
        RefusedText{"TransparentInABitmap", replaced(bitmap24, "background .", "transparent ."), "'transparent' is for icons"},
        RefusedText{"BackgroundInAnIcon", replaced(icon, "transparent .", "background ."), "'background' is for bitmaps"},
        RefusedText{"TransparentIsAColour", replaced(icon, "transparent .", "transparent k"), "is also a colour"},
        RefusedText{"FormatNotFirst", replaced(icon, "format ico4\nsize 3 2\n", "size 3 2\nformat ico4\n"),
                    "t.txt:2: the first line must be 'format'"},
        RefusedText{"UnknownFormat", replaced(icon, "ico4", "ico8"), "unknown format 'ico8'"},
        RefusedText{"UnknownKeyword", replaced(icon, "size 3 2", "size 3 2\ndepth 4"), "unknown keyword 'depth'"},
        RefusedText{"KeywordTwice", replaced(icon, "size 3 2", "size 3 2\nsize 3 2"), "'size' given twice"},
        RefusedText{"BadSize", replaced(icon, "size 3 2", "size 3 x"), "size must be two whole numbers"},
        RefusedText{"NoEnd", replaced(icon, "end\n", ""), "no 'end' line"},
        RefusedText{"TextAfterEnd", icon + "kkk\n", "t.txt:11: text after 'end'"}),
    [](const testing::TestParamInfo<RefusedText>& info) { return std::string(info.param.name); });

TEST(PixelText, AcceptsWindowsLineEnds) {
    std::string crlf;
    // If the parser kept the carriage return, "ab." would count as four pixels and be refused as
    // too wide.
    for (const char c : bitmap24) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    const pixelart::Picture picture = pixelart::parsePixelText(crlf, "t.txt");

    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
}

// Rows three pixels wide need padding at every depth, and the first stored row is the bottom one.
TEST(PixelArtEncoding, WritesPaddedBottomUpRowsThatReadBack) {
    // The colours of the base texts in decimal: 102030 is 16, 32, 48; F0E0D0 is 240, 224, 208;
    // 60FF00 is 96, 255, 0.
    const Colour green{0, 255, 0}, lime{96, 255, 0}, a{16, 32, 48}, b{240, 224, 208};
    const Colour black{0, 0, 0}, yellow{255, 255, 0};

    const DecodedPicture bmp24 = decodeBmp(pixelart::encodePicture(pixelart::parsePixelText(bitmap24, "t")));
    // Row "ab." comes first, then ".ba". If the encoder stored the rows top first, the two halves
    // would be swapped.
    EXPECT_EQ(bmp24.pixels, (std::vector<Colour>{a, b, green, green, b, a}));

    const DecodedPicture bmp8 = decodeBmp(pixelart::encodePicture(pixelart::parsePixelText(bitmap8, "t")));
    EXPECT_EQ(bmp8.pixels, (std::vector<Colour>{a, b, lime, lime, b, a}));
    // The text defines three colours, yet the file carries a full table of 256.
    EXPECT_EQ(bmp8.palette.size(), 256u);
    EXPECT_EQ((std::vector<Colour>(bmp8.palette.begin(), bmp8.palette.begin() + 3)), (std::vector<Colour>{lime, a, b}));

    const DecodedPicture ico = decodeIco(pixelart::encodePicture(pixelart::parsePixelText(icon, "t")));
    // The transparent pixels decode as black, just like "k", so this list cannot tell them apart;
    // the mask below does. Row "k.y" gives black, masked, yellow.
    EXPECT_EQ(ico.pixels, (std::vector<Colour>{black, black, yellow, black, yellow, black}));
    EXPECT_EQ(ico.transparent, (std::vector<bool>{false, true, false, true, false, false}));
}

}  // namespace
}  // namespace picturetest
