/*
 * Reads colours and font settings from layout values and does the integer scaling used for sizes
 * and pictures. Unknown colour names end in ELayoutError.
 */
#include "platform/Graphics.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/Layout.h"
#include "platform/Text.h"

namespace platform {

TColor ReadColor(const LayoutValue& v)
{
    if (v.kind == LayoutValue::Kind::Number)
        return static_cast<TColor>(v.number);
    const std::string& name = v.AsName();
    if (name == "clBtnFace")
        return clBtnFace;
    if (name == "clWindowText")
        return clWindowText;
    if (name == "clBlack")
        return clBlack;
    throw ELayoutError("Layout line " + DecimalText(v.line) + ": unknown colour \"" + name + "\"");
}

// False means the property is not a font setting, so the caller can try elsewhere, as
// TForm::ReadProperty does with its base class.
bool ReadFontProperty(TFont& font, const LayoutProperty& p)
{
    if (p.name == "Font.Name")
        font.Name = p.value.AsText();
    else if (p.name == "Font.Height")
        font.Height = static_cast<int>(p.value.AsNumber());
    else if (p.name == "Font.Color")
        font.Color = ReadColor(p.value);
    else if (p.name == "Font.Charset") {
        if (p.value.AsName() != "DEFAULT_CHARSET")
            UnknownProperty(p);
        font.Charset = kDefaultCharset;
    } else if (p.name == "Font.Style") {
        // The set replaces the style, so an empty one turns bold off.
        font.Bold = false;
        for (const auto& style : p.value.AsSet()) {
            if (style != "fsBold")
                UnknownProperty(p);
            font.Bold = true;
        }
    } else
        return false;
    return true;
}

int MulDiv(int value, int num, int den)
{
    // Widened so the product cannot overflow. For a positive den, halves round away from zero: 5 *
    // 1 / 2 gives 3 and -5 * 1 / 2 gives -3.
    const long long product = static_cast<long long>(value) * num;
    const long long half = den / 2;
    return static_cast<int>(product >= 0 ? (product + half) / den : (product - half) / den);
}

int WholeMultiple(TSize picture, TSize room, int most)
{
    if (picture.Width <= 0 || picture.Height <= 0)
        return 1;
    // A 32 by 32 picture in a room of 100 by 70 with most 4 gives 2. The result is at least 1,
    // even where the picture exceeds the room.
    return std::max(1, std::min({most, room.Width / picture.Width, room.Height / picture.Height}));
}

} // namespace platform
