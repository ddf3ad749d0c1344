#pragma once
// The layouts' fonts on the system: the face they name where it gives the character height
// and weight asked for, else the stand-in that does and draws nearest the widths the named
// face has for the layout's texts (condensed where it draws wider), else the named face drawn
// bold by hand; all judged by the made fonts themselves.
#include <deque>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/Graphics.h"
#include "platform/win32/Handles.h"

namespace platform {
class TControl;
class TForm;
} // namespace platform

namespace platform::win32 {

// Where a layout font comes from: its character height in the layout (at 96 dpi) and the
// layout's scale (the form's text height over its design text height).
struct FontDesign {
    int charHeight = 0;
    int num = 1, den = 1;
};

// The form's own font, and a control's.
FontDesign DesignOf(const TForm& form);
FontDesign DesignOf(const TForm& form, const TControl& control);

// How a label draws a text in a layout font.
struct TextDrawing {
    bool systemWay = true;     // the named face as it stands: the system draws it
    bool doubleStruck = false; // each glyph again a pixel to the right
    int width = 0;             // the width the text is meant to have, when not the system's way
    bool widthKnown = false;   // the named face's design widths gave it (else in proportion)
};

class Fonts {
public:
    // The font of the given weight and character height (internal leading not included), in
    // the named face or its stand-in.
    UniqueFont Make(const TFont& font, const FontDesign& design) const;
    // The text height (tmHeight) of a layout's font designed at a text height of 13 pixels and
    // a character height at 96 dpi, at the given DPI; the bounds of a form are scaled by it / 13.
    int TextHeight(const std::string& face, int charHeight, int dpi) const;
    TextDrawing Drawing(const TFont& font, const FontDesign& design, const std::string& text) const;

private:
    struct Choice {
        std::string face;
        int height = 0;     // the character height to ask the face for
        int width = 0;      // the average character width to ask for; 0 for the face's own
        bool named = false; // the named face itself gives what was asked
        bool systemWay = false; // the font asked for serves as the system makes it
        bool doubleStruck = false;
        int textHeight = 0;  // tmHeight of the font so made
        int namedCharHeight = 0; // of the named face asked at the design height
    };
    // name, character height, bold, charset, design height, scale
    using Key = std::tuple<std::string, int, bool, int, int, int, int>;
    const Choice& Choose(const TFont& font, const FontDesign& design) const;

    // The few fonts of the layouts, searched in turn (a tree's code would be the C++ runtime's,
    // built for the Pentium Pro); a deque, as Choose hands out references that must outlive
    // later entries.
    mutable std::deque<std::pair<Key, Choice>> chosen_;
};

} // namespace platform::win32
