#pragma once
// The layouts' fonts on the system: the face they name where it gives the character height
// and weight asked for, else the first stand-in that does, judged by the made font itself.
#include <map>
#include <string>
#include <tuple>

#include "platform/Graphics.h"
#include "platform/win32/Handles.h"

namespace platform::win32 {

class Fonts {
public:
    // The font of the given weight and character height (internal leading not included), in
    // the named face or its stand-in.
    UniqueFont Make(const TFont& font) const;
    // The text height (tmHeight) of a layout's font designed at a text height of 13 pixels and
    // a character height at 96 dpi, at the given DPI; the bounds of a form are scaled by it / 13.
    int TextHeight(const std::string& face, int charHeight, int dpi) const;
    // The face a font is made with.
    const std::string& Face(const TFont& font) const;

private:
    struct Choice {
        std::string face;
        int height = 0;     // the character height to ask the face for
        bool named = false; // the named face itself gives what was asked
        int textHeight = 0; // tmHeight of the font so made
    };
    using Key = std::tuple<std::string, int, bool, int>; // name, character height, bold, charset
    const Choice& Choose(const std::string& name, int charHeight, bool bold, int charset) const;

    mutable std::map<Key, Choice> chosen_;
};

} // namespace platform::win32
