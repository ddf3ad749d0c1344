// A program that no old Windows would start: it imports a function of Vista and one the table
// of first versions does not know, and asks for subsystem 6.0 in its PE header.
#define _WIN32_WINNT 0x0600
#include <windows.h>

int main()
{
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    return static_cast<int>(::GetTickCount64() % 2) + static_cast<int>(info.dwNumberOfProcessors % 2);
}
