/*
 * Measures a text in pixels by creating the font, selecting it into the screen's device context
 * and asking GDI for the text's extent there.
 */
#include "TextMetrics.h"

#include "Errors.h"
#include "Handles.h"

namespace e2e {

GdiObject makeFont(const std::string& face, int charHeight, bool bold)
{
    // The minus sign makes GDI match the character height; a positive value would be taken as the
    // cell height.
    HGDIOBJ font = CreateFontA(-charHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               face.c_str());
    if (!font)
        throw DriverError(lastErrorText("CreateFont " + face));
    return GdiObject(font);
}

int textWidth(const std::string& face, int charHeight, bool bold, const std::string& text)
{
    GdiObject font = makeFont(face, charHeight, bold);
    WindowDC screen(nullptr);
    // Declared last and so destroyed first, while the device context and the font it refers to
    // still exist.
    Selection selected(screen.get(), font.get());
    SIZE extent{};
    if (!GetTextExtentPoint32A(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent))
        throw DriverError(lastErrorText("GetTextExtentPoint32"));
    return extent.cx;
}

} // namespace e2e
