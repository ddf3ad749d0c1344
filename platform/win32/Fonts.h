#pragma once
// The layouts' fonts on the system: the face they name where it is installed, a stand-in
// where it is not, at the character heights they give.
#include <map>
#include <string>

#include "platform/Graphics.h"
#include "platform/win32/Handles.h"

namespace platform::win32 {

class Fonts {
public:
    // The font of the given face, weight and character height (internal leading not
    // included), in the face itself or its stand-in.
    UniqueFont Make(const TFont& font) const;
    // The text height (tmHeight) of a layout's font designed at a text height of 13 pixels,
    // at the screen's resolution; the bounds of a form are scaled by it / 13.
    int TextHeight(const std::string& face, int charHeight) const;
    // The face a font of the given name is made with.
    const std::string& Face(const std::string& name) const;
    bool Installed(const std::string& face) const;

private:
    mutable std::map<std::string, std::string> faces_; // asked for → used
};

} // namespace platform::win32
