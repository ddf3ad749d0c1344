#include "StatusBar.h"

#include "Errors.h"
#include "Text.h"
#include "WindowQuery.h"

#include <commctrl.h>

namespace e2e {
namespace {

constexpr UINT answerTimeoutMs = 3000;
constexpr std::size_t capacity = 4096; // characters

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
    return StatusBarReader(bar).text();
}

StatusBarReader::StatusBarReader(HWND bar) : bar_(bar)
{
    const DWORD pid = processOf(bar);
    if (pid == GetCurrentProcessId())
        return;
    process_ = UniqueHandle(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (!process_)
        throw DriverError(lastErrorText("OpenProcess for the status bar's program"));
}

std::string StatusBarReader::text()
{
    // SB_GETTEXT takes no buffer size: the buffer is far larger than any status text, and
    // the length copied is checked.
    std::wstring text;
    std::size_t copied = 0;
    if (!process_) {
        text.assign(capacity, L'\0');
        copied = LOWORD(ask(bar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data())));
    } else {
        if (!buffer_) {
            buffer_.emplace(process_.get(), capacity * sizeof(wchar_t)); // committed zeroed
            if (!buffer_->get()) {
                const std::string error = lastErrorText("VirtualAllocEx");
                buffer_.reset();
                throw DriverError(error);
            }
        }
        try {
            copied = LOWORD(ask(bar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer_->get())));
        } catch (const NoAnswer&) {
            // The message stays queued and the bar writes into the buffer once its thread
            // is free again: the buffer must stay, and the next read makes another. A few
            // kilobytes, only on a time-out.
            buffer_->release();
            buffer_.reset();
            throw;
        }
        if (copied < capacity) {
            text.resize(copied);
            if (copied > 0 &&
                !ReadProcessMemory(process_.get(), buffer_->get(), text.data(), copied * sizeof(wchar_t), nullptr))
                throw DriverError(lastErrorText("ReadProcessMemory"));
        }
    }
    if (copied >= capacity)
        throw DriverError("the status bar's text outgrew the buffer read into");
    text.resize(copied);
    return toUtf8(text);
}

} // namespace e2e
