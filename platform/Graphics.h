#pragma once
// Colours and fonts as the layouts name them.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace platform {

// A plain RGB value (0x00BBGGRR), or a system colour: kSystemColor plus the system's index.
// The indices and the character set are the system's, checked in platform/win32/SystemValues.cpp.
using TColor = uint32_t;
inline constexpr TColor kSystemColor = 0x80000000u;
inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clWindowText = kSystemColor | 8u;
inline constexpr TColor clBtnFace = kSystemColor | 15u;

inline constexpr int kDefaultCharset = 1;
inline constexpr int kDesignDpi = 96; // the layouts' pixels per inch

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = 11; // character height in pixels, internal leading not included
    bool Bold = false;
    TColor Color = clWindowText;
    int Charset = kDefaultCharset;
    bool operator==(const TFont&) const = default;
};

} // namespace platform

namespace platform {
struct LayoutProperty;
struct LayoutValue;

TColor ReadColor(const LayoutValue& v);
// Takes a Font.Name, Font.Height, Font.Style, Font.Color or Font.Charset setting; false for
// any other setting.
bool ReadFontProperty(TFont& font, const LayoutProperty& p);
// Rounds value * num / den to the nearest integer, halves away from zero.
int MulDiv(int value, int num, int den);
// A length in the layouts' pixels at a DPI.
inline int ScaleToDpi(int value, int dpi)
{
    return MulDiv(value, dpi, kDesignDpi);
}
// The largest whole multiple, at most `most`, at which a picture fits into room; at least 1.
int WholeMultiple(TSize picture, TSize room, int most);
} // namespace platform
