#pragma once
// Pictures of windows as they are on the screen.
#include <windows.h>

#include <string>

namespace e2e {

// Copies the window's rectangle (frame included) from the screen into a 24-bit BMP file.
// Whatever covers the window is in the picture too. Throws DriverError.
void saveScreenshot(HWND window, const std::string& path);

} // namespace e2e
