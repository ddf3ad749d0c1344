#pragma once
// Numbers as text without the C library's formatted output, which would add tens of
// kilobytes to a program that formats a handful of numbers.
#include <cstdint>
#include <string>

namespace platform {

std::string DecimalText(long long value);
// Lower-case hexadecimal digits, no prefix.
std::string HexText(uint32_t value);

} // namespace platform
