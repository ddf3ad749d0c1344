/*
 * Builds numbers digit by digit, lowest first, each put in front of those before it.
 */
#include "platform/Text.h"

namespace platform {

std::string DecimalText(long long value)
{
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart: -7 wraps to
    // 2^64 - 7, and 0 minus that is 7.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits.insert(digits.begin(), '-');
    return digits;
}

std::string HexText(uint32_t value)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return digits;
}

} // namespace platform
