// The runtime's size floor: a statically linked C++ program that throws one exception, catches
// it and shows its text in a message box. Whatever an exe needs beyond this is its own code.
#include <windows.h>

#include <stdexcept>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    try {
        throw std::runtime_error(std::string("thrown by ") + commandLine);
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), "throw_box", MB_OK | MB_ICONERROR);
    }
    return 0;
}
