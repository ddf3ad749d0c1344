#pragma once
// Acting on a program's windows as its user does.
#include <windows.h>

namespace e2e {

enum class ClickBy {
    Message, // BM_CLICK, as assistive technology presses a button
    Mouse,   // the pointer moved over the button, left button pressed and released
};

// Presses a button. It must be visible and enabled, as for a user; throws DriverError
// otherwise. Returns without waiting for the program's handler (which may run a modal loop).
void click(HWND button, ClickBy how = ClickBy::Message);

// Presses and releases a key; it goes to the window that has the keyboard focus. The window
// must be the foreground one (throws DriverError otherwise).
void pressKey(HWND foreground, WORD virtualKey);

// Closes a window through its system menu's Close, as its close button does.
void closeBySystemMenu(HWND window);

} // namespace e2e
