#include "platform/win32/Fonts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Controls.h"
#include "platform/Exceptions.h"
#include "platform/FontChoice.h"
#include "platform/Form.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/SystemFont.h"

namespace platform::win32 {
namespace {

// Where the named face cannot give a font, these are tried beside it: the TrueType successor
// of "MS Sans Serif" with the same metrics, then faces of its kind. The system's font mapper
// may answer a name with a face of its own; the made font is judged all the same.
constexpr const char* kStandIns[] = {"Microsoft Sans Serif", "Tahoma", "Arial"};

// What a face's width is judged by: letters of both cases, digits, spaces and punctuation,
// as the layouts' texts have them.
constexpr char kWidthSample[] = "The Quick Brown Fox Jumps Over the Lazy Dog, 0123456789.";

constexpr int kDesignTextHeight = 13;

UniqueFont MakeFace(const std::string& face, int charHeight, bool bold, int charset, int width = 0)
{
    UniqueFont font(CreateSystemFont(face.c_str(), charHeight, width, bold ? FW_BOLD : FW_NORMAL, charset));
    if (!font)
        throw EOutOfResources("The font \"" + face + "\" cannot be made");
    return font;
}

int TextWidth(HFONT font, const std::string& text)
{
    const ScreenDc screen = OpenScreenDc();
    const Selection selected = Select(screen.Get(), font);
    SIZE extent{};
    ::GetTextExtentPoint32A(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

int CharHeight(HFONT font)
{
    const ScreenDc screen = OpenScreenDc();
    const Selection selected = Select(screen.Get(), font);
    TEXTMETRICA metrics{};
    return ::GetTextMetricsA(screen.Get(), &metrics) ? metrics.tmHeight - metrics.tmInternalLeading : 0;
}

// How many pixels a sample text inks in a font. A system may report a bold weight for a
// font it draws regular (a bitmap face it does not embolden); the ink tells.
long Ink(HFONT font)
{
    static constexpr char kSample[] = "Nestwatch is Active";
    constexpr int kWidth = 640, kHeight = 128;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    UniqueBitmap dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!dib || !dc || !bits)
        return 0;
    const Selection bitmap = Select(dc.Get(), dib.Get());
    const Selection selected = Select(dc.Get(), font);
    const auto pixels = static_cast<uint32_t*>(bits);
    std::memset(pixels, 0xFF, sizeof(uint32_t) * kWidth * kHeight);
    ::SetTextColor(dc.Get(), RGB(0, 0, 0));
    ::SetBkMode(dc.Get(), TRANSPARENT);
    ::TextOutA(dc.Get(), 0, 0, kSample, static_cast<int>(sizeof kSample - 1));
    ::GdiFlush();
    long ink = 0;
    for (int i = 0; i < kWidth * kHeight; ++i)
        if ((pixels[i] & 0xFFu) < 0x80u)
            ++ink;
    return ink;
}

struct Made {
    FontTrial trial;
    std::string face; // as the system names the face it made
    int textHeight = 0;
    int averageWidth = 0;
    bool scalable = false;
    int asked = 0;      // the character height asked for
    int askedWidth = 0; // the average width asked for; 0 for the face's own
};

Made Measure(const std::string& face, int charHeight, bool bold, int charset)
{
    Made made;
    made.asked = charHeight;
    UniqueFont font = MakeFace(face, charHeight, bold, charset);
    {
        const ScreenDc screen = OpenScreenDc();
        const Selection selected = Select(screen.Get(), font.Get());
        TEXTMETRICA metrics{};
        char name[LF_FACESIZE] = {};
        if (::GetTextMetricsA(screen.Get(), &metrics)) {
            made.trial.charHeight = metrics.tmHeight - metrics.tmInternalLeading;
            made.textHeight = metrics.tmHeight;
            made.averageWidth = metrics.tmAveCharWidth;
            made.scalable = (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
        }
        if (::GetTextFaceA(screen.Get(), LF_FACESIZE, name) > 0)
            made.face = name;
    }
    made.trial.width = TextWidth(font.Get(), kWidthSample);
    if (bold) {
        UniqueFont regular = MakeFace(face, charHeight, false, charset);
        const long thin = Ink(regular.Get()), thick = Ink(font.Get());
        made.trial.drawnBold = thick > thin + thin / 10;
    }
    return made;
}

// A scalable face that draws wider or narrower than meant, asked for the average character
// width that brings it nearest: the system condenses or widens its glyphs.
void Condense(Made& made, const std::string& face, bool bold, int charset, int meant)
{
    if (!made.scalable || made.trial.width <= 0 || made.averageWidth <= 0 ||
        WidthMisfit(made.trial.width, meant) <= kWidthTolerance / 4)
        return;
    const int guess = MulDiv(made.averageWidth, meant, made.trial.width);
    for (int width = guess - 1; width <= guess + 1; ++width) {
        if (width <= 0)
            continue;
        UniqueFont font = MakeFace(face, made.asked, bold, charset, width);
        if (CharHeight(font.Get()) != made.trial.charHeight)
            continue;
        const int drawn = TextWidth(font.Get(), kWidthSample);
        if (WidthMisfit(drawn, meant) < WidthMisfit(made.trial.width, meant)) {
            made.trial.width = drawn;
            made.askedWidth = width;
        }
    }
}

bool SameName(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

} // namespace

FontDesign DesignOf(const TForm& form)
{
    return {form.DesignFont().Height, form.TextHeight(), form.DesignTextHeight()};
}

FontDesign DesignOf(const TForm& form, const TControl& control)
{
    return {control.DesignFontHeight(), form.TextHeight(), form.DesignTextHeight()};
}

const Fonts::Choice& Fonts::Choose(const TFont& font, const FontDesign& design) const
{
    const std::string& name = font.Name;
    const int charHeight = font.Height;
    const bool bold = font.Bold;
    const int charset = font.Charset;
    const Key key{name, charHeight, bold, charset, design.charHeight, design.num, design.den};
    for (const auto& [chosenKey, made] : chosen_)
        if (chosenKey == key)
            return made;

    // The widths meant: the named face's at the design height, at the layout's scale.
    UniqueFont atDesign = MakeFace(name, design.charHeight, bold, charset);
    const int namedCharHeight = CharHeight(atDesign.Get());
    const int meant = MeantWidth(TextWidth(atDesign.Get(), kWidthSample), namedCharHeight, design.charHeight,
                                 design.num, design.den);

    std::vector<std::string> candidates{name};
    for (const char* standIn : kStandIns)
        if (!SameName(standIn, name))
            candidates.emplace_back(standIn);
    std::vector<Made> made;
    std::vector<FontTrial> trials;
    for (const std::string& candidate : candidates) {
        // A scalable face may round a height to the pixel below or above; asked once more
        // by the difference it gives the height itself.
        Made m = Measure(candidate, charHeight, bold, charset);
        if (const int miss = charHeight - m.trial.charHeight; miss != 0 && std::abs(miss) <= 2) {
            Made again = Measure(candidate, charHeight + miss, bold, charset);
            if (Misfit(again.trial, charHeight, bold) < Misfit(m.trial, charHeight, bold))
                m = again;
        }
        if (candidate != name && Serves(m.trial, charHeight, bold))
            Condense(m, candidate, bold, charset, meant);
        trials.push_back(m.trial);
        made.push_back(m);
        if (candidate == name && Serves(m.trial, charHeight, bold))
            break; // the named face as it stands
    }
    const FontPick pick = PickFont(trials, charHeight, bold, meant);
    const Made& m = made[static_cast<size_t>(pick.trial)];
    Choice choice;
    choice.face = candidates[static_cast<size_t>(pick.trial)];
    choice.height = m.asked;
    choice.width = m.askedWidth;
    choice.named = pick.trial == 0 && !pick.doubleStruck && Serves(m.trial, charHeight, bold) && SameName(m.face, name);
    choice.systemWay = pick.trial == 0 && !pick.doubleStruck && Serves(m.trial, charHeight, bold);
    choice.doubleStruck = pick.doubleStruck;
    choice.textHeight = m.textHeight;
    choice.namedCharHeight = namedCharHeight;
    return chosen_.emplace_back(key, choice).second;
}

UniqueFont Fonts::Make(const TFont& font, const FontDesign& design) const
{
    const Choice& choice = Choose(font, design);
    // Drawn bold by hand, the named face is made regular: a system that emboldens it would
    // otherwise embolden it twice.
    return MakeFace(choice.face, choice.height, font.Bold && !choice.doubleStruck, font.Charset, choice.width);
}

TextDrawing Fonts::Drawing(const TFont& font, const FontDesign& design, const std::string& text) const
{
    const Choice& choice = Choose(font, design);
    TextDrawing drawing;
    if (choice.systemWay)
        return drawing;
    drawing.systemWay = false;
    drawing.doubleStruck = choice.doubleStruck;
    if (choice.doubleStruck) {
        // The named face's own widths at this height, bold included, as the system reports them.
        UniqueFont named = MakeFace(font.Name, font.Height, true, font.Charset);
        drawing.width = TextWidth(named.Get(), text);
        drawing.widthKnown = true;
        return drawing;
    }
    UniqueFont atDesign = MakeFace(font.Name, design.charHeight, font.Bold, font.Charset);
    drawing.width = MeantWidth(TextWidth(atDesign.Get(), text), choice.namedCharHeight, design.charHeight, design.num,
                               design.den);
    drawing.widthKnown = KnowsDesignWidths(choice.namedCharHeight, design.charHeight);
    return drawing;
}

int Fonts::TextHeight(const std::string& face, int charHeight, int dpi) const
{
    // Measured with the font the choice makes, when that is the named face.
    TFont font;
    font.Name = face;
    font.Height = ScaleToDpi(charHeight, dpi);
    font.Charset = kDefaultCharset;
    const Choice& choice = Choose(font, {charHeight, dpi, kDesignDpi});
    return LayoutTextHeight(kDesignTextHeight, dpi, choice.named ? &choice.textHeight : nullptr);
}

} // namespace platform::win32
