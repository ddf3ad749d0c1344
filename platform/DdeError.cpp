#include "platform/DdeError.h"

#include <cstdio>

#include "platform/Ddeml.h"

namespace platform {

std::string DdeErrorMessage(uint32_t code)
{
    const char* format = "An error returned from DDE  ($0%x)";
    if (code == dde::kDmlErrLowMemory || code == dde::kDmlErrMemoryError)
        format = "Error occurred when DDE ran out of memory ($0%x)";
    else if (code == dde::kDmlErrNoConvEstablished)
        format = "DDE Error - conversation not established ($0%x)";
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(code));
    return text;
}

} // namespace platform
