#include "platform/win32/Fonts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FontChoice.h"
#include "platform/win32/Dpi.h"

namespace platform::win32 {
namespace {

// Where the named face cannot give a font, the first of these that can: the TrueType
// successor of "MS Sans Serif" with the same metrics, then faces of its kind. The system's
// font mapper may answer a name with a face of its own; the made font is judged all the same.
constexpr const char* kStandIns[] = {"Microsoft Sans Serif", "Tahoma", "Arial"};

constexpr int kDesignTextHeight = 13;

UniqueFont MakeFace(const std::string& face, int charHeight, bool bold, int charset)
{
    UniqueFont font(::CreateFontA(-charHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                  static_cast<DWORD>(charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    if (!font)
        throw EOutOfResources("The font \"" + face + "\" cannot be made");
    return font;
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
    Selection bitmap(dc.Get(), dib.Get());
    Selection selected(dc.Get(), font);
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
};

Made Measure(const std::string& face, int charHeight, bool bold, int charset)
{
    Made made;
    UniqueFont font = MakeFace(face, charHeight, bold, charset);
    {
        ScreenDc screen;
        Selection selected(screen.Get(), font.Get());
        TEXTMETRICA metrics{};
        char name[LF_FACESIZE] = {};
        if (::GetTextMetricsA(screen.Get(), &metrics)) {
            made.trial.charHeight = metrics.tmHeight - metrics.tmInternalLeading;
            made.textHeight = metrics.tmHeight;
        }
        if (::GetTextFaceA(screen.Get(), LF_FACESIZE, name) > 0)
            made.face = name;
    }
    if (bold) {
        UniqueFont regular = MakeFace(face, charHeight, false, charset);
        const long thin = Ink(regular.Get()), thick = Ink(font.Get());
        made.trial.drawnBold = thick > thin + thin / 10;
    }
    return made;
}

bool SameName(const std::string& a, const std::string& b)
{
    return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

} // namespace

const Fonts::Choice& Fonts::Choose(const std::string& name, int charHeight, bool bold, int charset) const
{
    const Key key{name, charHeight, bold, charset};
    if (auto it = chosen_.find(key); it != chosen_.end())
        return it->second;
    std::vector<std::string> candidates{name};
    for (const char* standIn : kStandIns)
        if (!SameName(standIn, name))
            candidates.emplace_back(standIn);
    Choice best{name, charHeight, false};
    int bestMisfit = -1;
    for (const std::string& candidate : candidates) {
        // A scalable face may round a height to the pixel below or above; asked once more
        // by the difference it gives the height itself.
        Made made = Measure(candidate, charHeight, bold, charset);
        int asked = charHeight;
        if (const int miss = charHeight - made.trial.charHeight; miss != 0 && std::abs(miss) <= 2) {
            Made again = Measure(candidate, charHeight + miss, bold, charset);
            if (Misfit(again.trial, charHeight, bold) < Misfit(made.trial, charHeight, bold)) {
                made = again;
                asked = charHeight + miss;
            }
        }
        const int misfit = Misfit(made.trial, charHeight, bold);
        if (bestMisfit < 0 || misfit < bestMisfit) {
            bestMisfit = misfit;
            best = {candidate, asked, misfit == 0 && candidate == name && SameName(made.face, name),
                    made.textHeight};
        }
        if (misfit == 0)
            break;
    }
    return chosen_.emplace(key, best).first->second;
}

const std::string& Fonts::Face(const TFont& font) const
{
    return Choose(font.Name, font.Height, font.Bold, font.Charset).face;
}

UniqueFont Fonts::Make(const TFont& font) const
{
    const Choice& choice = Choose(font.Name, font.Height, font.Bold, font.Charset);
    return MakeFace(choice.face, choice.height, font.Bold, font.Charset);
}

int Fonts::TextHeight(const std::string& face, int charHeight, int dpi) const
{
    // Measured with the font the choice makes, when that is the named face.
    const Choice& choice = Choose(face, dpi::Scale(charHeight, dpi), false, DEFAULT_CHARSET);
    return LayoutTextHeight(kDesignTextHeight, dpi, choice.named ? &choice.textHeight : nullptr);
}

} // namespace platform::win32
