#pragma once
// The text of a status bar as a screen reader reads it. SB_GETTEXT writes into the caller's
// buffer, which the system does not carry across processes: the buffer is made in the
// status bar's own process and read back from there.
#include <windows.h>

#include <optional>
#include <string>

#include "Handles.h"

namespace e2e {

// Whether the bar shows one simple text over its whole width (SB_SIMPLE).
bool statusBarIsSimple(HWND bar);
// The text of part 0; for a simple status bar, its simple text.
std::string statusBarText(HWND bar);

// The same, read again and again (as a watch polls): the bar's process is opened and the
// buffer made in it once, not for every read.
class StatusBarReader {
public:
    explicit StatusBarReader(HWND bar);
    std::string text();

private:
    HWND bar_;
    UniqueHandle process_; // null for a bar of this process
    std::optional<RemoteMemory> buffer_;
};

} // namespace e2e
