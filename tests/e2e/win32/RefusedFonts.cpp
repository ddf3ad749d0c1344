/*
 * Defines the font maker that the backend calls, with a switch in front of it: while the switch is
 * on, a call is counted and gets a null font, otherwise GDI makes the font.
 */
#include "RefusedFonts.h"

#include "platform/win32/SystemFont.h"

namespace refusedfonts {
namespace {

bool refusing = false;
int refused = 0;

} // namespace

Refusing::Refusing()
{
    refusing = true;
}

Refusing::~Refusing()
{
    // The switch is a flag and not a depth, so of two nested objects the first to go ends the
    // refusal for both.
    refusing = false;
}

int Refused()
{
    return refused;
}

} // namespace refusedfonts

HFONT platform::win32::CreateSystemFont(const char* face, int charHeight, int width, int weight, int charset)
{
    if (refusedfonts::refusing) {
        ++refusedfonts::refused;
        return nullptr;
    }
    // GDI reads a negative height as the character height and a positive one as the cell height,
    // so 11 is passed as -11.
    return ::CreateFontA(-charHeight, width, 0, 0, weight, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}
