#pragma once
// How wide a text is in a face at a character height, as this window station's fonts draw it:
// what a label that sizes itself to its text must be.
#include <string>

#include "Handles.h"

namespace e2e {

// A font of the face at the character height (internal leading not included), as the
// program asks for its own.
GdiObject makeFont(const std::string& face, int charHeight, bool bold);

int textWidth(const std::string& face, int charHeight, bool bold, const std::string& text);

} // namespace e2e
