/*
 * Sorts colours by one flag: with it, the low byte is a system colour index; without it, the low
 * 24 bits are the COLORREF itself.
 */
#include "platform/win32/Colors.h"

namespace platform::win32 {
namespace {

bool IsSystem(TColor color)
{
    return (color & kSystemColor) != 0;
}

int SystemIndex(TColor color)
{
    return static_cast<int>(color & 0xFFu);
}

} // namespace

COLORREF ColorRef(TColor color)
{
    return IsSystem(color) ? ::GetSysColor(SystemIndex(color)) : static_cast<COLORREF>(color & 0xFFFFFFu);
}

ColorBrush::ColorBrush(TColor color) : color_(color)
{
    if (IsSystem(color))
        system_ = ::GetSysColorBrush(SystemIndex(color));
    else
        own_.Reset(::CreateSolidBrush(ColorRef(color)));
}

} // namespace platform::win32
