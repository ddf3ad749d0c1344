#pragma once
// Which of the fonts the system made for a layout's font is the one to use: judged by what the
// made font really is (its character height, whether it draws bold), never by its name, as
// a face may lack a size (bitmap strikes) or a weight (a system that emboldens nothing).
namespace platform {

struct FontTrial {
    int charHeight = 0; // the made font's height less its internal leading
    bool drawnBold = false;
};

// The made font is what was asked.
bool Serves(const FontTrial& made, int charHeight, bool bold);
// How far the made font is from what was asked; 0 when it serves. A wrong weight counts more
// than any difference of height, since bold is what the layout means to stand out.
int Misfit(const FontTrial& made, int charHeight, bool bold);

// The system's text height of a form's font at a DPI, by which the form's layout is scaled
// (designed at designTextHeight, at 96 dpi). measured is the text height of the named face at
// the DPI when that face serves; a stand-in's own leading would rescale the layout for no
// reason, so without it the layout is taken at the screen's resolution.
int LayoutTextHeight(int designTextHeight, int dpi, const int* measured);

} // namespace platform
