/*
 * Presses buttons and keys and closes windows, either by posting a message to the window or by
 * feeding input to the system. Posted messages reach their window wherever it lies, while injected
 * input goes to whatever is under the pointer or has the focus. For that reason the state of the
 * target is checked before input is made.
 */
#include "UserInput.h"

#include "Errors.h"
#include "WindowQuery.h"

namespace e2e {
namespace {

void clickWithMouse(HWND button)
{
    RECT r{};
    GetWindowRect(button, &r);
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    if (!SetCursorPos(x, y))
        throw DriverError(lastErrorText("SetCursorPos"));
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3]{};
    for (auto& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute mouse input counts the screen as 65536 steps, whatever its resolution. At x =
        // 960 on a screen 1920 wide this gives (62914560 + 960) / 1920 = 32768, the middle. The LL
        // factor keeps the product in 64 bits, since x = 32768 would already overflow an int.
        input.mi.dx = static_cast<LONG>((x * 65536LL + screenW / 2) / screenW);
        input.mi.dy = static_cast<LONG>((y * 65536LL + screenH / 2) / screenH);
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    // One call for all three events keeps other input from coming between press and release; a
    // smaller count means that some were not inserted.
    if (SendInput(3, inputs, sizeof(INPUT)) != 3)
        throw DriverError(lastErrorText("SendInput"));
}

} // namespace

void click(HWND button, ClickBy how)
{
    if (!IsWindow(button))
        throw DriverError("the button is gone");
    if (!visible(button))
        throw DriverError("the button is not visible");
    if (!enabled(button))
        throw DriverError("the button is disabled");
    if (how == ClickBy::Mouse) {
        clickWithMouse(button);
        return;
    }
    if (!PostMessageW(button, BM_CLICK, 0, 0))
        throw DriverError(lastErrorText("PostMessage(BM_CLICK)"));
}

void pressKey(HWND foreground, WORD virtualKey)
{
    if (GetForegroundWindow() != foreground)
        throw DriverError("the window to type into is not in the foreground");
    INPUT inputs[2]{};
    for (auto& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, inputs, sizeof(INPUT)) != 2)
        throw DriverError(lastErrorText("SendInput"));
}

void closeBySystemMenu(HWND window)
{
    if (!PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0))
        throw DriverError(lastErrorText("PostMessage(WM_SYSCOMMAND, SC_CLOSE)"));
}

} // namespace e2e
