#pragma once
// Dark pixels of text, read from the screen or drawn here: how tall and wide a text is
// drawn, and how heavily.
#include <windows.h>

#include <string>

namespace e2e {

struct Ink {
    int width = 0, height = 0; // of the box around the dark pixels; 0 when there are none
    long pixels = 0;           // dark pixels
    int charHeight = 0;        // of the font drawn with here, as the font itself tells
};

// The ink of a rectangle of the screen (screen coordinates).
Ink screenInk(const RECT& area);
// The ink of a text drawn here in a face at a character height and weight.
Ink drawnInk(const std::string& face, int charHeight, bool bold, const std::string& text);

// The character height at which one of the faces that may stand for "MS Sans Serif" draws
// the text with the ink seen: the nearest match of heights around `around`, by the size of the
// ink. None when none comes within two pixels of the ink's width and height.
struct Match {
    int charHeight = 0;
    int miss = -1; // how far the best drawing is from the ink seen; -1 when none is around
};
Match matchedCharHeight(const Ink& seen, const std::string& text, bool bold, int around);

} // namespace e2e
