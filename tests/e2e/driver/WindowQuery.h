#pragma once
// What a user and assistive technology can read from the windows of a program: captions and
// texts (by WM_GETTEXT, as screen readers ask), classes, states and positions.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A rectangle as the layouts give it: left, top, width, height.
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
};

struct Extent {
    int width = 0, height = 0;
    bool operator==(const Extent&) const = default;
};

std::string toString(const Bounds& b);
std::string toString(const Extent& e);

// The text a window answers to WM_GETTEXT (its caption, or a control's text). Throws NoAnswer
// when its thread does not answer within the driver's time-out.
std::string windowText(HWND hwnd);
// The text the system keeps for a window (InternalGetWindowText), asked of no window, so a
// busy program cannot stall it: a caption, and the text of any control that leaves its text
// to the system's default handling. Throws DriverError when the window is gone.
std::string storedText(HWND hwnd);
std::string className(HWND hwnd);
DWORD processOf(HWND hwnd);
LONG_PTR style(HWND hwnd);
bool visible(HWND hwnd);
bool enabled(HWND hwnd);

// Top-level windows, in Z order; only those of one process when pid is given.
std::vector<HWND> topLevelWindows(std::optional<DWORD> pid = std::nullopt);
// Direct children of a window, in Z order.
std::vector<HWND> childWindows(HWND parent);
// The calling thread's. A test's thread must keep none: it takes messages only while it sends
// its own, so a DDE broadcast of a program under test (each probe of nestwatch.exe) would wait
// on such a window for as long as the test waits for anything else.
std::vector<HWND> windowsOfThisThread();

// The form with this exact caption: a top-level window with child windows; a visible one
// before a hidden one. Null when there is none.
HWND findForm(const std::string& caption, std::optional<DWORD> pid = std::nullopt);
// The first direct child of this class and exact text; null when there is none.
HWND findChild(HWND parent, const std::string& cls, const std::string& text);

// A child's rectangle in its parent's client coordinates.
Bounds boundsInParent(HWND child);
Bounds screenBounds(HWND hwnd);
Extent clientSize(HWND hwnd);

// The visible system dialog boxes (class #32770) of a process: message boxes and the like.
std::vector<HWND> dialogBoxes(DWORD pid);

// Whether the window's thread answers a message within timeoutMs.
bool answers(HWND hwnd, unsigned timeoutMs);

// Pixels per inch of the screen, and its size in pixels.
int screenDpi();
Extent screenSize();

} // namespace e2e
