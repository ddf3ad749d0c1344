// Command line of the stand-in: what it should do and how it should misbehave.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vivarium {

enum class ReplyKind {
    Standard, // "OK" and its NUL
    Hex,      // --reply-hex
    Size,     // --reply-size
    Empty,    // --reply-empty
};

struct Options {
    bool help = false;
    bool refuseConnect = false;
    bool refusePoke = false;
    bool noReply = false;
    bool dropAfterOpen = false;
    ReplyKind reply = ReplyKind::Standard;
    std::vector<unsigned char> replyHex; // --reply-hex bytes
    std::uint32_t replySize = 0;         // --reply-size count
    std::optional<std::uint32_t> quitAfterMs;
    std::string logPath; // empty: stdout only

    // The bytes every answered request gets.
    std::vector<unsigned char> replyBytes() const;
    // Misbehaviours chosen, comma-separated, or "normal".
    std::string modeList() const;
};

struct ParseResult {
    std::optional<Options> options; // empty on a usage error
    std::string error;
};

inline constexpr std::uint32_t maxReplySize = 1u << 30;

// args excludes the program name.
ParseResult parseOptions(std::span<const std::string_view> args);

std::string usageText();

} // namespace vivarium
