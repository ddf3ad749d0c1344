#pragma once
// The failure the DDE manager raises when the process's DDE instance cannot be set up.
#include <cstdint>
#include <string>

#include "platform/Exceptions.h"

namespace platform {

class EDdeError : public Exception {
public:
    using Exception::Exception;
};

// The message for a DDEML error code, the code in lower-case hexadecimal.
std::string DdeErrorMessage(uint32_t code);

} // namespace platform
