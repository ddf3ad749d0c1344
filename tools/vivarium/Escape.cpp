/*
 * Turns raw bytes into printable ASCII that fits on one line. Both public functions pass each byte
 * through appendEscaped and differ only in whether a space is escaped.
 */
#include "Escape.h"

namespace vivarium {
namespace {

void appendEscaped(std::string& out, unsigned char byte, bool escapeSpace)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    if (byte == 0) {
        out += "\\0";
    } else if (byte == '\\') {
        out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f || (escapeSpace && byte == ' ')) {
        // Exactly two digits follow, so a digit after them is not misread: byte 0x0A and then '1'
        // give \x0A1.
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0x0f];
    } else {
        out += static_cast<char>(byte);
    }
}

} // namespace

std::string escapeBytes(std::span<const unsigned char> bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char byte : bytes)
        appendEscaped(out, byte, false);
    return out;
}

std::string escapeToken(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        appendEscaped(out, static_cast<unsigned char>(c), true);
    return out;
}

} // namespace vivarium
