/*
 * Reads the text form of a picture and checks it completely before handing it out. Header lines
 * fill the format, size and legend up to 'pixels'; the lines after it are gathered up to 'end' and
 * then turned into colour indexes through the legend. Checks that need the whole header run before
 * the rows, and checks that need the whole picture run last. The first fault throws a
 * PixelTextError that names the source and, where one applies, the line.
 */
#include "PixelText.h"

#include "StandardPalette.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace pixelart {
namespace {

constexpr int maxIconSide = 256;
// Also keeps the pixel count, at most 4096 * 4096 = 16777216, well inside an int.
constexpr int maxBitmapSide = 4096;
constexpr std::size_t maxBmp8Colours = 256;

// The text is a view into the caller's buffer, which must live as long as the parse; numbers start
// at 1.
struct Line {
    std::string_view text;
    int number = 0;
};

// A final newline adds no empty line: "a\n" gives one line, "a\n\n" gives two.
std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Accepts CRLF files; a carriage return left in place would count as a pixel.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({line, number++});
        // Needed for a last line without a newline: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would not end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Splits on runs of spaces and tabs. No word is ever empty, which is why callers may take front()
// of a word unchecked; a blank line gives an empty list.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) result.push_back(line.substr(start, i - start));
    }
    return result;
}

// Leaves out blanks, which separate header words, '#', which starts a comment there, and bytes
// outside ASCII, whether char is signed or not.
bool isPixelCharacter(char c) { return c > ' ' && c < 0x7f && c != '#'; }

std::string quoted(char c) { return std::string("'") + c + "'"; }

// The whole word must be a number: "12x", "+5", "-1" and values too large for an int all give
// nullopt. Zero passes, so callers check their own lower limit.
std::optional<int> parseCount(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value < 0) return std::nullopt;
    return value;
}

// With exactly six digits the value fits in 24 bits, and each cast keeps one byte: FF8000 gives
// 255, 128, 0. Lower-case digits are accepted, a "0x" prefix is not.
std::optional<Rgb> parseHexColour(std::string_view word) {
    if (word.size() != 6) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}

// Writes each channel as two digits, high half first, so 128 becomes "80"; messages show upper
// case however the colour was typed.
std::string hex(Rgb colour) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

// Holds the state of one parse and serves for one only, because parse moves the picture out and
// leaves the other members filled.
class Parser {
public:
    explicit Parser(std::string_view sourceName) : source_(sourceName) {}

    Picture parse(std::string_view text) {
        const std::vector<Line> lines = splitLines(text);
        std::size_t i = 0;
        // The increment still runs after the 'pixels' line, so i then stands on the first pixel
        // row.
        for (; i < lines.size() && !inPixels_; ++i) headerLine(lines[i]);
        if (!inPixels_) failFile("no 'pixels' line");
        // Must come before the rows, which are measured and decoded with the size and legend it
        // confirms.
        checkHeader();

        // Rows are collected first and decoded later, so a wrong row count is reported before any
        // fault inside a row.
        std::vector<Line> rows;
        bool ended = false;
        int endLine = 0;
        for (; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (!ended) {
                // Compared with the untrimmed line. Until it comes, each line counts as a row,
                // even a blank one or one that starts with '#'.
                if (line.text == "end") {
                    ended = true;
                    endLine = line.number;
                } else {
                    rows.push_back(line);
                }
            } else {
                const auto rest = words(line.text);
                if (!rest.empty() && rest.front().front() != '#') fail(line, "text after 'end'");
            }
        }
        if (!ended) failFile("no 'end' line after the pixel rows");
        // Together with the width check in pixelRow this ensures width * height pixels, which
        // Picture::at relies on.
        if (static_cast<int>(rows.size()) != picture_.height) {
            fail(endLine, std::to_string(rows.size()) + " pixel rows, expected " + std::to_string(picture_.height));
        }
        for (std::size_t y = 0; y < rows.size(); ++y) pixelRow(rows[y], static_cast<int>(y));
        checkColoursUsed(endLine);
        // A member is not moved implicitly on return; without std::move the pixels would be
        // copied.
        return std::move(picture_);
    }

private:
    // Gives "name:12: message". Being noreturn, the fail functions let callers go on to use a
    // value right after the test that rejects a missing one.
    [[noreturn]] void fail(int lineNumber, const std::string& message) const {
        throw PixelTextError(std::string(source_) + ":" + std::to_string(lineNumber) + ": " + message);
    }
    [[noreturn]] void fail(const Line& line, const std::string& message) const { fail(line.number, message); }
    [[noreturn]] void failFile(const std::string& message) const {
        throw PixelTextError(std::string(source_) + ": " + message);
    }

    char singleCharacter(const Line& line, std::string_view word, std::string_view what) const {
        if (word.size() != 1 || !isPixelCharacter(word.front())) {
            fail(line, std::string(what) + " must be one printable character other than '#', not '" +
                           std::string(word) + "'");
        }
        return word.front();
    }

    // Here count includes the keyword, so the message subtracts it: 'size' passes 3 and reports 2
    // values. The list must not be empty.
    void expectWords(const Line& line, const std::vector<std::string_view>& w, std::size_t count) const {
        if (w.size() != count) {
            fail(line, "'" + std::string(w.front()) + "' takes " + std::to_string(count - 1) + " value(s)");
        }
    }

    // Records the keyword as well as refusing a repeat; the tests for 'format' and 'size'
    // elsewhere read the same set. 'colour' does not come through here, since it may be repeated.
    void once(const Line& line, std::string_view keyword) {
        if (!seen_.insert(std::string(keyword)).second) fail(line, "'" + std::string(keyword) + "' given twice");
    }

    void headerLine(const Line& line) {
        const auto w = words(line.text);
        if (w.empty() || w.front().front() == '#') return;
        const std::string_view keyword = w.front();
        // The format must be known first because the size limit, the permitted keywords and the
        // colour check depend on it; otherwise they would be judged by the default, Bmp24.
        if (!seen_.count("format") && keyword != "format") fail(line, "the first line must be 'format'");

        if (keyword == "format") {
            once(line, keyword);
            expectWords(line, w, 2);
            if (w[1] == "ico4") picture_.format = PictureFormat::Ico4;
            else if (w[1] == "bmp8") picture_.format = PictureFormat::Bmp8;
            else if (w[1] == "bmp24") picture_.format = PictureFormat::Bmp24;
            else fail(line, "unknown format '" + std::string(w[1]) + "' (ico4, bmp8 or bmp24)");
        } else if (keyword == "size") {
            once(line, keyword);
            expectWords(line, w, 3);
            const int limit = picture_.format == PictureFormat::Ico4 ? maxIconSide : maxBitmapSide;
            const auto width = parseCount(w[1]);
            const auto height = parseCount(w[2]);
            // The missing values are tested first, so the dereferences after them are valid.
            if (!width || !height || *width < 1 || *height < 1 || *width > limit || *height > limit) {
                fail(line, "size must be two whole numbers from 1 to " + std::to_string(limit));
            }
            picture_.width = *width;
            picture_.height = *height;
        } else if (keyword == "transparent") {
            once(line, keyword);
            expectWords(line, w, 2);
            if (picture_.format != PictureFormat::Ico4) fail(line, "'transparent' is for icons; a bitmap has a 'background'");
            transparent_ = singleCharacter(line, w[1], "the transparent character");
        } else if (keyword == "background") {
            once(line, keyword);
            expectWords(line, w, 2);
            if (picture_.format == PictureFormat::Ico4) fail(line, "'background' is for bitmaps; an icon has 'transparent'");
            background_ = singleCharacter(line, w[1], "the background character");
        } else if (keyword == "colours") {
            once(line, keyword);
            expectWords(line, w, 2);
            if (picture_.format != PictureFormat::Bmp8) fail(line, "'colours' is only for 8-bit bitmaps");
            const auto count = parseCount(w[1]);
            if (!count || *count < 1 || *count > static_cast<int>(maxBmp8Colours)) {
                fail(line, "'colours' must be a whole number from 1 to 256");
            }
            declaredColours_ = *count;
        } else if (keyword == "colour") {
            // Words after the third are taken as the name and ignored, so a name may contain
            // spaces.
            if (w.size() < 3) fail(line, "'colour' takes a character, RRGGBB in hex and an optional name");
            colourLine(line, singleCharacter(line, w[1], "a colour's character"), w[2]);
        } else if (keyword == "pixels") {
            expectWords(line, w, 1);
            // Ends the header loop in parse.
            inPixels_ = true;
        } else {
            fail(line, "unknown keyword '" + std::string(keyword) + "'");
        }
    }

    void colourLine(const Line& line, char character, std::string_view hexText) {
        const auto colour = parseHexColour(hexText);
        if (!colour) fail(line, "colour " + quoted(character) + ": '" + std::string(hexText) + "' is not RRGGBB in hex");
        if (legend_.count(character)) fail(line, "colour " + quoted(character) + " defined twice");
        // Two characters for one colour are refused, so equal colours always have equal indexes;
        // the background check relies on this.
        for (const auto& [other, index] : legend_) {
            if (picture_.colours[static_cast<std::size_t>(index)] == *colour) {
                fail(line, "colours " + quoted(other) + " and " + quoted(character) + " are both " + hex(*colour));
            }
        }
        // Refused here because the icon encoder looks the colour up in the standard palette
        // without a test of its own.
        if (picture_.format == PictureFormat::Ico4 && !standardPaletteIndex(*colour)) {
            fail(line, "colour " + quoted(character) + " (" + hex(*colour) +
                           ") is not one of the 16 standard colours of a 4-bit icon");
        }
        // The size is read before the colour is added, so the index is the new colour's position:
        // 0 for the first, 1 for the second.
        legend_[character] = static_cast<int>(picture_.colours.size());
        picture_.colours.push_back(*colour);
    }

    void checkHeader() const {
        if (!seen_.count("size")) failFile("no 'size' line");
        if (picture_.colours.empty()) failFile("no 'colour' lines");
        // The two lines may come in either order, so the clash can only be tested once the header
        // is complete. The same holds for the background.
        if (transparent_ && legend_.count(*transparent_)) {
            failFile("the transparent character " + quoted(*transparent_) + " is also a colour");
        }
        if (picture_.format != PictureFormat::Ico4) {
            if (!background_) failFile("a bitmap needs a 'background' line");
            if (!legend_.count(*background_)) failFile("the background " + quoted(*background_) + " is not a colour");
        }
        if (picture_.format == PictureFormat::Bmp8 && declaredColours_ == 0) {
            failFile("an 8-bit bitmap needs a 'colours' line with the number of colours it uses");
        }
    }

    void pixelRow(const Line& row, int y) {
        // Counts bytes of the untrimmed line, so a trailing space makes the row too wide.
        const int width = static_cast<int>(row.text.size());
        if (width != picture_.width) {
            fail(row, "row " + std::to_string(y + 1) + " is " + std::to_string(width) + " pixels wide, expected " +
                          std::to_string(picture_.width));
        }
        for (int x = 0; x < width; ++x) {
            const char c = row.text[static_cast<std::size_t>(x)];
            // The transparent character is not in the legend, so it must be caught before the
            // lookup.
            if (transparent_ && c == *transparent_) {
                picture_.pixels.push_back(Picture::transparent);
                continue;
            }
            const auto found = legend_.find(c);
            if (found == legend_.end()) {
                fail(row, "row " + std::to_string(y + 1) + ", column " + std::to_string(x + 1) +
                              ": unknown pixel character " + quoted(c));
            }
            // Appending gives the row-major order that Picture expects, provided the rows come in
            // from top to bottom.
            picture_.pixels.push_back(found->second);
        }
    }

    void checkColoursUsed(int endLine) const {
        std::vector<bool> used(picture_.colours.size(), false);
        for (const int index : picture_.pixels) {
            if (index != Picture::transparent) used[static_cast<std::size_t>(index)] = true;
        }
        for (const auto& [character, index] : legend_) {
            if (!used[static_cast<std::size_t>(index)]) fail(endLine, "colour " + quoted(character) + " is never used");
        }
        // Every legend colour has just been found in use, so the legend's size is the number of
        // colours used. As the declared count is at most 256, this also limits the palette.
        if (picture_.format == PictureFormat::Bmp8 &&
            picture_.colours.size() != static_cast<std::size_t>(declaredColours_)) {
            fail(endLine, std::to_string(picture_.colours.size()) + " colours are used, the header declares " +
                              std::to_string(declaredColours_));
        }
        if (background_) {
            // Rows are stored top first, so the bottom-left pixel is column 0 of the last one.
            const int bottomLeft = picture_.at(0, picture_.height - 1);
            if (bottomLeft != legend_.at(*background_)) {
                fail(endLine, "the bottom-left pixel must be the background " + quoted(*background_) +
                                  ", which is taken as the transparent colour");
            }
        }
    }

    std::string_view source_;
    Picture picture_;
    // Maps a character to its index in picture_.colours.
    std::map<char, int> legend_;
    std::set<std::string> seen_;
    std::optional<char> transparent_;
    std::optional<char> background_;
    // Zero means no 'colours' line was given; a valid count starts at 1.
    int declaredColours_ = 0;
    bool inPixels_ = false;
};

}  // namespace

// The returned picture owns its data, so both views need to stay valid only during the call.
Picture parsePixelText(std::string_view text, std::string_view sourceName) {
    return Parser(sourceName).parse(text);
}

}  // namespace pixelart
