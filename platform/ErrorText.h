#pragma once
#include <functional>
#include <string>

namespace platform {

// The text of the standard error display: the message, with a full stop appended when its
// last character sorts after "." (for a double-byte character the lead byte decides).
// isLeadByte tells which bytes of the ANSI code page start a double-byte character.
std::string ErrorDisplayText(const std::string& message,
                             const std::function<bool(unsigned char)>& isLeadByte = {});

} // namespace platform
