/*
 * Picks a sentence by DDEML error code, with a general one for unlisted codes, and appends the
 * code in hexadecimal.
 */
#include "platform/DdeError.h"

#include "platform/Ddeml.h"
#include "platform/Text.h"

namespace platform {

std::string DdeErrorMessage(uint32_t code)
{
    // Each text ends inside an open parenthesis, which the return statement closes after the
    // digits.
    const char* text = "An error returned from DDE  ($0";
    if (code == dde::kDmlErrLowMemory || code == dde::kDmlErrMemoryError)
        text = "Error occurred when DDE ran out of memory ($0";
    else if (code == dde::kDmlErrNoConvEstablished)
        text = "DDE Error - conversation not established ($0";
    return text + HexText(code) + ")";
}

} // namespace platform
