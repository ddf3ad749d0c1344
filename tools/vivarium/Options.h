// Command line of the stand-in: what it should do and how it should misbehave.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vivarium {

// Where the server ends each conversation itself, WM_DDE_TERMINATE posted from inside the
// callback of that moment (--end-at).
enum class EndAt {
    Never,
    Confirm, // its connect confirm: before the client's first transaction arrives
    Poke,    // its poke, once taken: between the poke and the request
    Request, // its request, left unanswered: while the client waits for the reply
};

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
    EndAt endAt = EndAt::Never;
    // The thread stalls this long inside the callback of the n-th request (poke), before it
    // answers; those after the list are answered at once (--late-request, --late-poke).
    std::vector<std::uint32_t> lateRequestMs;
    std::vector<std::uint32_t> latePokeMs;
    // A stall longer than this ends its conversation this far into it, WM_DDE_TERMINATE posted
    // while the thread stays stalled for the rest (--end-in-stall).
    std::optional<std::uint32_t> endInStallMs;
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
