#pragma once
// The system's font maker, as the layouts' fonts ask it.
#include "platform/win32/Win32.h"

namespace platform::win32 {

// CreateFontA for a character height (internal leading not included), an average character
// width (0 for the face's own), a weight and a character set; null where the system refuses.
// Alone in its own file, so that a test can link a system that refuses fonts in its place.
HFONT CreateSystemFont(const char* face, int charHeight, int width, int weight, int charset);

} // namespace platform::win32
