#pragma once
// A bitmap resource of the program, drawn with the colour of its bottom-left pixel
// transparent when asked. Drawn with masks (SRCAND, then SRCPAINT) so the program needs no
// library beyond GDI32.
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "platform/win32/Handles.h"

namespace platform::win32 {

class Picture {
public:
    // Throws ELayoutError when the program has no bitmap of that name.
    Picture(HINSTANCE instance, const std::string& name);

    TSize Size() const { return {width_, height_}; }
    // Draws the picture into dest, stretched to it when dest differs from the size.
    void Draw(HDC dc, const RECT& dest, bool transparent) const;

private:
    int width_ = 0, height_ = 0;
    UniqueBitmap image_;
    UniqueBitmap mask_;   // monochrome: 1 where the picture is transparent
    UniqueBitmap sprite_; // the image, black where it is transparent
};

// The named picture; none for no name.
inline std::optional<Picture> LoadPicture(HINSTANCE instance, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    return std::optional<Picture>(std::in_place, instance, name);
}

} // namespace platform::win32
