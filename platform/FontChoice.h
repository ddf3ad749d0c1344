#pragma once
// Which of the fonts the system made for a layout's font is the one to use: judged by what the
// made font really is (its character height, whether it draws bold, how wide it draws), never
// by its name, as a face may lack a size (bitmap strikes) or a weight (a system that emboldens
// nothing), and a stand-in of the right height may draw a third wider than the face it
// stands in for.
#include <vector>

namespace platform {

struct FontTrial {
    int charHeight = 0; // the made font's height less its internal leading
    bool drawnBold = false;
    int width = 0; // of a sample text
};

// The made font is what was asked: height and weight (width is judged apart).
bool Serves(const FontTrial& made, int charHeight, bool bold);
// How far the made font is from what was asked; 0 when it serves. A wrong weight counts more
// than any difference of height, since bold is what the layout means to stand out.
int Misfit(const FontTrial& made, int charHeight, bool bold);
// How far a width is from the one meant, in thousandths of it.
int WidthMisfit(int width, int meant);
// Within this a stand-in draws the layout's texts as wide as the named face would.
inline constexpr int kWidthTolerance = 40;

// Of the trials of one layout font, the first being the named face: what draws it.
struct FontPick {
    int trial = 0;             // the index of the font to make
    bool doubleStruck = false; // the named face drawn bold by hand: each glyph again a pixel
                               // to the right, each advance a pixel wider
};
// The named face where it serves as it stands; else the stand-in of the right height and weight
// that comes nearest the width meant, when it comes within the tolerance; else the named face
// drawn bold by hand where only its weight is missing; else the nearest of all.
FontPick PickFont(const std::vector<FontTrial>& trials, int charHeight, bool bold, int meantWidth);

// The width a text is meant to have at a layout's scale (num / den), from the named face's width
// for it at the design height. A bitmap face answers a size it lacks with its nearest strike
// below, whose widths the system reports (bold included) as the face's own; a strike above the
// size asked means the size itself is missing, and its widths are taken in proportion.
int MeantWidth(int namedWidth, int namedCharHeight, int designCharHeight, int num, int den);
// A strike of the named face taller than the design height says nothing exact of its widths.
bool KnowsDesignWidths(int namedCharHeight, int designCharHeight);

// Where each glyph of a text starts when its advances are spread over `width` pixels in
// proportion, rounding carried along; the advances so spread (what ExtTextOut takes).
std::vector<int> SpreadAdvances(const std::vector<int>& advances, int width);

// The system's text height of a form's font at a DPI, by which the form's layout is scaled
// (designed at designTextHeight, at 96 dpi). measured is the text height of the named face at
// the DPI when that face serves; a stand-in's own leading would rescale the layout for no
// reason, so without it the layout is taken at the screen's resolution.
int LayoutTextHeight(int designTextHeight, int dpi, const int* measured);

} // namespace platform
