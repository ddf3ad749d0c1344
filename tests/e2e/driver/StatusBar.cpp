#include "StatusBar.h"

#include "Errors.h"
#include "Handles.h"
#include "Text.h"
#include "WindowQuery.h"

#include <commctrl.h>


namespace e2e {
namespace {

constexpr UINT answerTimeoutMs = 3000;

LRESULT ask(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(bar, message, wParam, lParam, SMTO_NORMAL, answerTimeoutMs, &result)) {
        if (!IsWindow(bar))
            throw DriverError("the status bar is gone");
        throw NoAnswer("the status bar did not answer within " + std::to_string(answerTimeoutMs) + " ms");
    }
    return static_cast<LRESULT>(result);
}

} // namespace

bool statusBarIsSimple(HWND bar)
{
    return ask(bar, SB_ISSIMPLE, 0, 0) != 0;
}

std::string statusBarText(HWND bar)
{
    // SB_GETTEXT takes no buffer size, and the text may grow after its length was asked:
    // the buffer is far larger than any status text, and the length copied is checked.
    const std::size_t length = LOWORD(ask(bar, SB_GETTEXTLENGTHW, 0, 0));
    const std::size_t capacity = length + 4096;
    const std::size_t bytes = capacity * sizeof(wchar_t);
    std::wstring text(capacity, L'\0');
    std::size_t copied = 0;

    const DWORD pid = processOf(bar);
    if (pid == GetCurrentProcessId()) {
        copied = LOWORD(ask(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data())));
    } else {
        UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
        if (!process)
            throw DriverError(lastErrorText("OpenProcess for the status bar's program"));
        RemoteMemory buffer(process.get(), bytes); // committed zeroed
        if (!buffer.get())
            throw DriverError(lastErrorText("VirtualAllocEx"));
        try {
            copied = LOWORD(ask(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer.get())));
        } catch (const NoAnswer&) {
            // The message stays queued and the bar writes into the buffer once its thread
            // is free again: the buffer must stay. A few kilobytes, only on a time-out.
            buffer.release();
            throw;
        }
        if (copied < capacity && !ReadProcessMemory(process.get(), buffer.get(), text.data(), bytes, nullptr))
            throw DriverError(lastErrorText("ReadProcessMemory"));
    }
    if (copied >= capacity)
        throw DriverError("the status bar's text outgrew the buffer read into");
    text.resize(copied);
    return toUtf8(text);
}

} // namespace e2e
