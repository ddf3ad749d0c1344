/*
 * Words the calling thread's last error, so call it before another system call replaces that
 * error.
 */
#include "Errors.h"

#include <windows.h>

namespace e2e {

std::string lastErrorText(const std::string& what)
{
    return what + " failed (error " + std::to_string(GetLastError()) + ")";
}

} // namespace e2e
