#pragma once
// Dark pixels of text, read from the screen or drawn here: how tall and wide a text is
// drawn, and how heavily.
#include <windows.h>

#include <string>

namespace e2e {

struct Ink {
    int left = 0, top = 0;     // of the box around the dark pixels, in the area read or drawn
    int width = 0, height = 0; // of that box; 0 when there are no dark pixels
    long pixels = 0;           // dark pixels
    int charHeight = 0;        // of the font drawn with here, as the font itself tells
    int averageWidth = 0;      // of that font
    bool scalable = false;     // that font can be condensed
};

// The ink of a rectangle of the screen (screen coordinates).
Ink screenInk(const RECT& area);
// The ink of a text drawn here in a face at a character height and weight (and an average
// character width; 0 for the face's own).
Ink drawnInk(const std::string& face, int charHeight, bool bold, const std::string& text, int averageWidth = 0);
// The same, a scalable face condensed or widened to come nearest a width.
Ink drawnInkAsWide(const std::string& face, int charHeight, bool bold, const std::string& text, int width);

// The character height at which one of the faces that may stand for "MS Sans Serif" draws
// the text as tall as the ink seen (a pixel either way), the nearest to `around` of those; a
// face that cannot be condensed must also come as wide as seen (a scalable one may have been
// condensed to the named face's widths). None when no drawing comes as tall.
struct Match {
    int charHeight = 0;
    int miss = -1; // how far the ink heights differ; -1 when none is around
};
Match matchedCharHeight(const Ink& seen, const std::string& text, int around);

// Dark pixels per thousand pixels of width: a text's weight, whatever its width.
long inkPerWidth(const Ink& ink);
// The most of that of the text drawn regular at a character height in any of those faces.
long regularInkPerWidth(const std::string& text, int charHeight);

} // namespace e2e
