#pragma once
// The process's current folder made the program's own for a while, and the previous one again
// after.
#include "platform/win32/Win32.h"

namespace platform::win32 {

// Meant for Windows 2000 and XP, whose current folder is never longer than MAX_PATH. A program
// folder that does not fit is not made current.
class ProgramFolderAsCurrent {
public:
    ProgramFolderAsCurrent();
    ~ProgramFolderAsCurrent();
    ProgramFolderAsCurrent(const ProgramFolderAsCurrent&) = delete;
    ProgramFolderAsCurrent& operator=(const ProgramFolderAsCurrent&) = delete;

    // Whether the program's folder is the current one now.
    bool Changed() const { return changed_; }

private:
    // The wide calls: a folder outside the ANSI code page is restored as it was.
    wchar_t previous_[MAX_PATH] = {};
    bool changed_ = false;
};

} // namespace platform::win32
