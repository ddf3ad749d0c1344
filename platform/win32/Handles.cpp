/*
 * Registers a window class for as long as an object lives.
 */
#include "platform/win32/Handles.h"

#include "platform/Exceptions.h"

namespace platform::win32 {

// Only the name's pointer is kept, so its characters must outlive this object.
WindowClass::WindowClass(HINSTANCE instance, const WNDCLASSEXA& wc) : instance_(instance), name_(wc.lpszClassName)
{
    // After a throw the destructor never runs, so nothing is unregistered.
    if (!::RegisterClassExA(&wc))
        throw EOutOfResources(std::string("The window class ") + name_ + " cannot be registered");
}

WindowClass::~WindowClass()
{
    ::UnregisterClassA(name_, instance_);
}

} // namespace platform::win32
