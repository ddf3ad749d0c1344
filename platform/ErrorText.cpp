#include "platform/ErrorText.h"

namespace platform {

std::string ErrorDisplayText(const std::string& message,
                             const std::function<bool(unsigned char)>& isLeadByte)
{
    if (message.empty())
        return message;
    // Find the last character; in a double-byte code page it may be two bytes long.
    size_t last = 0;
    for (size_t i = 0; i < message.size();) {
        last = i;
        const bool lead = isLeadByte && isLeadByte(static_cast<unsigned char>(message[i]));
        i += (lead && i + 1 < message.size()) ? 2 : 1;
    }
    if (static_cast<unsigned char>(message[last]) > '.')
        return message + '.';
    return message;
}

} // namespace platform
