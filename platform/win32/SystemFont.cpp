/*
 * Asks GDI for an upright font sized by its characters.
 */
#include "platform/win32/SystemFont.h"

namespace platform::win32 {

HFONT CreateSystemFont(const char* face, int charHeight, int width, int weight, int charset)
{
    // The sign chooses the measure: -13 asks for characters 13 high, 13 for a cell that high,
    // leading included.
    return ::CreateFontA(-charHeight, width, 0, 0, weight, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

} // namespace platform::win32
