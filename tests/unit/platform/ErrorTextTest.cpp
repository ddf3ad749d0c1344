/*
 * Compares the whole text ErrorDisplayText returns for messages with different endings, first byte
 * by byte and then with a predicate that marks the lead bytes of double-byte characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ErrorText.h"

using platform::ErrorDisplayText;

namespace {

struct TextCase {
    std::string message;
    std::string shown;
};

class ErrorText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorText, FullStopOnlyAfterCharactersSortingAfterTheStop)
{
    EXPECT_EQ(ErrorDisplayText(GetParam().message), GetParam().shown);
}

// The last byte is weighed against the stop, 0x2E: "/" is 0x2F and gains one, "-" is 0x2D and does
// not. The bytes 0xE9 and 0xFF must count as unsigned, since as negative values they would sort
// below it. Empty text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Rule, ErrorText,
    ::testing::Values(TextCase{"", ""}, TextCase{"Not enough timers available", "Not enough timers available."},
                      TextCase{"Done.", "Done."},
                      TextCase{"An error returned from DDE  ($0400a)", "An error returned from DDE  ($0400a)"},
                      TextCase{"Ends in a digit 7", "Ends in a digit 7."}, TextCase{"Colon:", "Colon:."},
                      TextCase{"Slash/", "Slash/."}, TextCase{"Blank ", "Blank "}, TextCase{"Bang!", "Bang!"},
                      TextCase{"Tab\t", "Tab\t"}, TextCase{std::string("High\xE9"), std::string("High\xE9.")},
                      TextCase{std::string("Top\xFF"), std::string("Top\xFF.")}, TextCase{"-", "-"},
                      TextCase{"\x01", "\x01"}));

TEST(ErrorText, LeadByteOfADoubleByteCharacterDecides)
{
    const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0x9F; };
    // The trail byte 0x2E is "." but belongs to a character whose lead byte is 0x82.
    EXPECT_EQ(ErrorDisplayText(std::string("Kana\x82\x2E"), lead), std::string("Kana\x82\x2E."));
    // Without the code page's knowledge the same bytes end in a plain full stop.
    EXPECT_EQ(ErrorDisplayText(std::string("Kana\x82\x2E")), std::string("Kana\x82\x2E"));
}

} // namespace
