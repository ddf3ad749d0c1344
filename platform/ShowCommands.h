#pragma once
// The system's show commands that the program honours (the launcher's) or passes (starting
// the game's server); the values are the system's, checked in platform/win32/SystemValues.cpp.
namespace platform {

enum : int {
    kSwShowNormal = 1,
    kSwShowMaximized = 3,
    kSwShowMinNoActive = 7,
};

} // namespace platform
