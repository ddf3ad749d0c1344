#include "platform/win32/Fonts.h"

#include <cstring>

#include "platform/Exceptions.h"

namespace platform::win32 {
namespace {

// Where a face is missing, the nearest of these that is there, the first being the
// TrueType successor of "MS Sans Serif" with the same metrics.
constexpr const char* kStandIns[] = {"Microsoft Sans Serif", "Tahoma", "Arial"};

constexpr int kDesignDpi = 96;
constexpr int kDesignTextHeight = 13;

int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

UniqueFont MakeFace(const std::string& face, int charHeight, bool bold, int charset)
{
    UniqueFont font(::CreateFontA(-charHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                  static_cast<DWORD>(charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    if (!font)
        throw EOutOfResources("The font \"" + face + "\" cannot be made");
    return font;
}

} // namespace

bool Fonts::Installed(const std::string& face) const
{
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (face.size() >= sizeof wanted.lfFaceName)
        return false;
    std::memcpy(wanted.lfFaceName, face.c_str(), face.size() + 1);
    bool found = false;
    ScreenDc screen;
    ::EnumFontFamiliesExA(screen.Get(), &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

const std::string& Fonts::Face(const std::string& name) const
{
    auto it = faces_.find(name);
    if (it != faces_.end())
        return it->second;
    std::string used = name;
    if (!Installed(name)) {
        for (const char* standIn : kStandIns) {
            if (Installed(standIn)) {
                used = standIn;
                break;
            }
        }
        // With none of them there the system's font mapper picks its own nearest face.
    }
    return faces_.emplace(name, used).first->second;
}

UniqueFont Fonts::Make(const TFont& font) const
{
    return MakeFace(Face(font.Name), font.Height, font.Bold, font.Charset);
}

int Fonts::TextHeight(const std::string& face, int charHeight) const
{
    ScreenDc screen;
    const int dpi = ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
    // A stand-in's own height would rescale every layout by a pixel or so for no reason:
    // the layouts are then taken as they are, at the screen's resolution.
    if (!Installed(face))
        return ::MulDiv(kDesignTextHeight, dpi, kDesignDpi);
    UniqueFont font = MakeFace(face, ::MulDiv(charHeight, dpi, kDesignDpi), false, DEFAULT_CHARSET);
    Selection selected(screen.Get(), font.Get());
    TEXTMETRICA metrics{};
    if (!::GetTextMetricsA(screen.Get(), &metrics))
        return ::MulDiv(kDesignTextHeight, dpi, kDesignDpi);
    return metrics.tmHeight;
}

} // namespace platform::win32
