#pragma once
// How wide a text is in a face at a character height, as this window station's fonts draw it:
// what a label that sizes itself to its text must be.
#include <string>

namespace e2e {

int textWidth(const std::string& face, int charHeight, bool bold, const std::string& text);

} // namespace e2e
