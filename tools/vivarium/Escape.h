// Escaping of bytes for the event log: every logged value stays on one line
// and a reader can get the exact bytes back.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vivarium {

// NUL -> \0, backslash -> \\, other bytes below 0x20 or from 0x7f up ->
// \xHH (upper-case hex), everything else as is. Spaces stay spaces, so a
// value escaped this way is only safe as the last field of a line.
std::string escapeBytes(std::span<const unsigned char> bytes);

// As escapeBytes, but a space becomes \x20 too, so the value stays one
// space-separated token (used for names such as the item).
std::string escapeToken(std::string_view text);

} // namespace vivarium
