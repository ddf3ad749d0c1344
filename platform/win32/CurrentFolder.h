#pragma once
// The process's current folder made the program's own for a while, and the previous one again
// after.
#include "platform/win32/Win32.h"

namespace platform::win32 {

// Meant for the systems that search the current folder for a program to start: 95, 98, ME,
// NT 4.0, 2000 and XP, whose current folder is never longer than MAX_PATH. A program folder
// that does not fit is not made current.
class ProgramFolderAsCurrent {
public:
    ProgramFolderAsCurrent();
    ~ProgramFolderAsCurrent();
    ProgramFolderAsCurrent(const ProgramFolderAsCurrent&) = delete;
    ProgramFolderAsCurrent& operator=(const ProgramFolderAsCurrent&) = delete;

    // Whether the program's folder is the current one now.
    bool Changed() const { return through_ != Through::Nothing; }

private:
    // The wide calls first: on NT a folder outside the ANSI code page is made current and
    // restored as it is. The ANSI ones where the wide ones are stubs (95, 98, ME).
    enum class Through { Nothing, WideCalls, AnsiCalls };
    Through through_ = Through::Nothing;
    wchar_t widePrevious_[MAX_PATH] = {};
    char ansiPrevious_[MAX_PATH] = {};
};

} // namespace platform::win32
