/*
 * Fills one table of function pointers, on the first call of Newer(), by asking FindSystemCall for
 * each export by name. A name that is not found leaves its pointer null, so a caller tests the
 * pointer before calling through it.
 */
#include "platform/win32/NewerCalls.h"

namespace platform::win32 {
namespace {

template <class Fn>
void Find(Fn& fn, const char* dll, const char* name)
{
    // The cast through void* is the usual way from FARPROC to a typed pointer.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(FindSystemCall(dll, name)));
}

} // namespace

const NewerCalls& Newer()
{
    // The lambda runs once; a thread arriving meanwhile waits until the table is complete.
    static const NewerCalls calls = [] {
        NewerCalls c;
        Find(c.GetDpiForWindow, "user32.dll", "GetDpiForWindow");
        Find(c.GetThreadDpiAwarenessContext, "user32.dll", "GetThreadDpiAwarenessContext");
        Find(c.GetAwarenessFromDpiAwarenessContext, "user32.dll", "GetAwarenessFromDpiAwarenessContext");
        Find(c.GetSystemMetricsForDpi, "user32.dll", "GetSystemMetricsForDpi");
        Find(c.SetDefaultDllDirectories, "kernel32.dll", "SetDefaultDllDirectories");
        Find(c.SetDllDirectoryA, "kernel32.dll", "SetDllDirectoryA");
        Find(c.NeedCurrentDirectoryForExePathA, "kernel32.dll", "NeedCurrentDirectoryForExePathA");
        Find(c.EnumThreadWindows, "user32.dll", "EnumThreadWindows");
        return c;
    }();
    return calls;
}

} // namespace platform::win32
