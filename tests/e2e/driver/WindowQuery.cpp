/*
 * Reads windows through two kinds of call. Those that send a message go through a time-out, so a
 * hung program gives NoAnswer instead of hanging the driver; the others ask the system and need no
 * reply from the window's thread. The searches build on the enumerations, and findForm compares
 * captions by the second kind so that one busy window cannot stall it.
 */
#include "WindowQuery.h"

#include "Errors.h"
#include "Handles.h"
#include "Text.h"

#include <algorithm>

namespace e2e {
namespace {

constexpr UINT answerTimeoutMs = 3000;

// Shared by both enumerations: param carries the caller's vector, and returning TRUE keeps the
// enumeration going.
BOOL CALLBACK collect(HWND hwnd, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

LRESULT ask(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, answerTimeoutMs, &result)) {
        // A failed send can mean a closed window or a busy one. Callers may retry after NoAnswer,
        // so the two are told apart here.
        if (!IsWindow(hwnd))
            throw DriverError("the window is gone");
        throw NoAnswer("the window did not answer message " + std::to_string(message) + " within " +
                       std::to_string(answerTimeoutMs) + " ms");
    }
    return static_cast<LRESULT>(result);
}

// The text the system keeps for a window; empty for a window that is gone.
std::wstring keptText(HWND hwnd)
{
    for (std::size_t size = 256;; size *= 2) {
        std::wstring text(size, L'\0');
        auto copied = static_cast<std::size_t>(InternalGetWindowText(hwnd, text.data(), static_cast<int>(size)));
        // A cut-off copy fills size - 1 characters, which looks the same as an exact fit, so both
        // are retried. With 256, a copy of 254 is accepted, while 255 leads to another round with
        // 512.
        if (copied + 1 < size) {
            text.resize(copied);
            return text;
        }
    }
}

} // namespace

std::string toString(const Bounds& b)
{
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.width) + "," +
           std::to_string(b.height);
}

std::string toString(const Extent& e)
{
    return std::to_string(e.width) + " x " + std::to_string(e.height);
}

std::string windowText(HWND hwnd)
{
    // The text may change between two messages, so the length asked first is only a hint:
    // the buffer grows until the whole text fits.
    std::size_t size = static_cast<std::size_t>(ask(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 64;
    for (;;) {
        std::wstring text(size, L'\0');
        auto copied = static_cast<std::size_t>(ask(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(text.data())));
        // The same test as in keptText: a length of 10 gives a buffer of 74, and up to 72
        // characters are taken as whole. A longer text doubles the buffer and is asked for again.
        if (copied + 1 < size) {
            text.resize(copied);
            return toUtf8(text);
        }
        size *= 2;
    }
}

std::string storedText(HWND hwnd)
{
    std::wstring text = keptText(hwnd);
    // An empty result is also what a closed window gives, so only then is the handle checked.
    if (text.empty() && !IsWindow(hwnd))
        throw DriverError("the window is gone");
    return toUtf8(text);
}

std::string className(HWND hwnd)
{
    wchar_t name[256];
    // A return of 0 means failure and leaves an empty name, which matches no class searched for.
    int length = GetClassNameW(hwnd, name, 256);
    return toUtf8(std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0));
}

DWORD processOf(HWND hwnd)
{
    // Stays 0 when the window no longer exists, so such a window matches no real process id.
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

LONG_PTR style(HWND hwnd)
{
    return GetWindowLongPtrW(hwnd, GWL_STYLE);
}

bool visible(HWND hwnd)
{
    return IsWindowVisible(hwnd) != FALSE;
}

bool enabled(HWND hwnd)
{
    return IsWindowEnabled(hwnd) != FALSE;
}

std::vector<HWND> topLevelWindows(std::optional<DWORD> pid)
{
    std::vector<HWND> all;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&all));
    if (!pid)
        return all;
    std::vector<HWND> mine;
    for (HWND hwnd : all)
        if (processOf(hwnd) == *pid)
            mine.push_back(hwnd);
    return mine;
}

std::vector<HWND> windowsOfThisThread()
{
    std::vector<HWND> mine;
    EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(&mine));
    return mine;
}

std::vector<HWND> childWindows(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND findForm(const std::string& caption, std::optional<DWORD> pid)
{
    HWND best = nullptr;
    int bestScore = -1;
    for (HWND hwnd : topLevelWindows(pid)) {
        // Having a child is what sets a form apart from a bare top-level window with the same
        // caption.
        if (toUtf8(keptText(hwnd)) != caption || !GetWindow(hwnd, GW_CHILD))
            continue;
        int score = visible(hwnd) ? 1 : 0;
        // Strictly greater, so among equals the first in Z order stays. A hidden form scores 0 and
        // beats the initial -1; a later visible one scores 1 and replaces it.
        if (score > bestScore) {
            best = hwnd;
            bestScore = score;
        }
    }
    return best;
}

HWND findChild(HWND parent, const std::string& cls, const std::string& text)
{
    for (HWND child : childWindows(parent))
        if (equalsIgnoringCase(className(child), cls) && windowText(child) == text)
            return child;
    return nullptr;
}

Bounds boundsInParent(HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    // Treats the rectangle as two points, its corners, and moves both from screen to client
    // coordinates; the size is taken afterwards.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Bounds screenBounds(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Extent clientSize(HWND hwnd)
{
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

std::vector<HWND> dialogBoxes(DWORD pid)
{
    // The system picks out the windows of the dialog class: a few, where EnumWindows gives
    // every top-level window of every program.
    std::vector<HWND> boxes;
    // Each search goes on after the last box found, whatever its process, and null starts at the
    // top.
    for (HWND box = nullptr;;) {
        HWND next = FindWindowExW(nullptr, box, L"#32770", nullptr);
        if (!next && box && !IsWindow(box)) {
            box = nullptr; // the one to go on from was closed meanwhile: again from the top
            continue;
        }
        if (!next)
            return boxes;
        box = next;
        // After a restart the same boxes come by again, so those already in the list are left out.
        if (processOf(box) == pid && visible(box) && std::find(boxes.begin(), boxes.end(), box) == boxes.end())
            boxes.push_back(box);
    }
}

bool answers(HWND hwnd, unsigned timeoutMs)
{
    DWORD_PTR result = 0;
    // WM_NULL asks the window to do nothing, so a reply shows only that its thread is handling
    // messages.
    return SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

int screenDpi()
{
    WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

Extent screenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

} // namespace e2e
