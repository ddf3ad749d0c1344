// A program that Windows 95 OSR2 and NT 4.0 would not start, and that on 98 and ME would call
// a stub: it imports GetAncestor, which their USER32 lacks, and CreateEventW, which 95, 98 and
// ME export only as a stub that fails.
#define _WIN32_WINNT 0x0500
#include <windows.h>

int main()
{
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HWND root = ::GetAncestor(::GetActiveWindow(), GA_ROOT);
    if (event)
        ::CloseHandle(event);
    return root ? 1 : 0;
}
