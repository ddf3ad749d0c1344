#pragma once
// Text conversions between the system's UTF-16 and the driver's UTF-8.
#include <string>
#include <string_view>

namespace e2e {

std::string toUtf8(std::wstring_view text);
std::wstring toWide(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace e2e
