#pragma once
// The program's icon resources at the system's two icon sizes.
#include <string>

#include "platform/win32/Handles.h"

namespace platform::win32 {

struct IconPair {
    UniqueIcon big, small;
    explicit operator bool() const { return big || small; }
};

// The icon resource of that name at the system's two icon sizes for a DPI; empty when the
// program has none.
IconPair LoadIconPair(HINSTANCE instance, const std::string& name, int dpi);
// Puts the icons on a window's caption bar and task-bar entry; the pair must outlive it there.
void SetIcons(HWND hwnd, const IconPair& icons);

} // namespace platform::win32
