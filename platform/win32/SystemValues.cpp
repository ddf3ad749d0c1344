// The portable code's copies of the system's values, each checked against the system's
// headers here (those of the DDE library in Win32Ddeml.cpp).
#include "platform/Graphics.h"
#include "platform/ShowCommands.h"
#include "platform/WindowSystem.h"
#include "platform/win32/Win32.h"

namespace platform::win32 {

static_assert(kSwShowNormal == SW_SHOWNORMAL && kSwShowMaximized == SW_SHOWMAXIMIZED &&
              kSwShowMinNoActive == SW_SHOWMINNOACTIVE);
static_assert(kMbOk == MB_OK && kMbIconError == MB_ICONERROR);
static_assert(kDefaultCharset == DEFAULT_CHARSET);
static_assert(clWindowText == (kSystemColor | COLOR_WINDOWTEXT) && clBtnFace == (kSystemColor | COLOR_BTNFACE));

} // namespace platform::win32
