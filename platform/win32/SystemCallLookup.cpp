#include "platform/win32/NewerCalls.h"

namespace platform::win32 {

FARPROC FindSystemCall(const char* dll, const char* name)
{
    // USER32 and KERNEL32 are imported, so they are loaded: no LoadLibrary, no search.
    const HMODULE module = ::GetModuleHandleA(dll);
    return module ? ::GetProcAddress(module, name) : nullptr;
}

} // namespace platform::win32
