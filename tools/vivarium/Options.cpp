/*
 * Turns the command line into one Options value, or into a message saying what is wrong with it.
 * parseOptions walks the arguments once, hands values to the small parsers above it, and stops at
 * the first error; rules that involve several options are checked after the walk, so the order of
 * the arguments does not matter to them. The parsers signal bad text with an empty optional and
 * leave the wording to parseOptions. replyBytes and modeList then derive the reply and the mode
 * names from the filled Options.
 */
#include "Options.h"

#include <charconv>
#include <cmath>

namespace vivarium {
namespace {

// Longest timer a thread timer takes (USER_TIMER_MAXIMUM).
constexpr double maxQuitAfterMs = 2147483647.0;

// Folds only the ASCII letters, so the result does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Returns 0 to 15, or -1 for a character that is no hex digit; callers must test for that before
// combining digits.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Two digits make one byte, high digit first: "41004200" gives 0x41, 0x00, 0x42, 0x00. Empty text,
// an odd length or a single bad digit refuses the whole text.
std::optional<std::vector<unsigned char>> parseHex(std::string_view text)
{
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

std::optional<std::uint32_t> parseSize(std::string_view text)
{
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "12k", and from_chars itself refuses empty
    // text and signs. Parsing into 64 bits lets a count too big for 32 bits reach the limit test
    // unharmed; one too big even for 64 bits comes back as an error.
    if (ec != std::errc() || end != text.data() + text.size() || value > maxReplySize)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> parseSecondsAsMs(std::string_view text)
{
    double seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    // Rounds up so that a tiny positive time does not become zero: 9.5 gives 9500 and 0.0001 gives
    // 1.
    double ms = std::ceil(seconds * 1000.0);
    // Has to come before the cast, because converting a double that does not fit the integer type
    // is undefined.
    if (ms > maxQuitAfterMs)
        return std::nullopt;
    return static_cast<std::uint32_t>(ms);
}

// Seconds, comma-separated: "9.5,12,25".
std::optional<std::vector<std::uint32_t>> parseSecondsList(std::string_view text)
{
    std::vector<std::uint32_t> list;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma the position is npos and substr takes all that is left. An empty piece
        // fails to parse, so "9,,12", "9," and an empty list are refused.
        const auto ms = parseSecondsAsMs(text.substr(0, comma));
        if (!ms)
            return std::nullopt;
        list.push_back(*ms);
        if (comma == std::string_view::npos)
            return list;
        text.remove_prefix(comma + 1);
    }
}

ParseResult failure(std::string message)
{
    return ParseResult{std::nullopt, std::move(message)};
}

} // namespace

std::vector<unsigned char> Options::replyBytes() const
{
    switch (reply) {
    case ReplyKind::Hex:
        return replyHex;
    case ReplyKind::Size: {
        // A repeating A..Z, so a reader can tell a cut or shifted block.
        std::vector<unsigned char> bytes(replySize);
        // The letters restart after 26 bytes, so a size of 28 gives A to Z, then A and B. Size 0
        // skips the loop and gives an empty block.
        for (std::uint32_t i = 0; i < replySize; ++i)
            bytes[i] = static_cast<unsigned char>('A' + i % 26);
        return bytes;
    }
    case ReplyKind::Empty:
        return {};
    case ReplyKind::Standard:
        break;
    }
    // Reached for Standard only; the NUL is part of the reply, which makes it 3 bytes long.
    return {'O', 'K', '\0'};
}

std::string Options::modeList() const
{
    std::string list;
    // Puts a comma before each name but the first. The list follows the order of the calls below,
    // not the order on the command line.
    auto add = [&list](bool on, const char* name) {
        if (!on)
            return;
        if (!list.empty())
            list += ',';
        list += name;
    };
    add(refuseConnect, "refuse-connect");
    add(refusePoke, "refuse-poke");
    add(noReply, "no-reply");
    add(dropAfterOpen, "drop-after-open");
    add(endAt == EndAt::Confirm, "end-at-confirm");
    add(endAt == EndAt::Poke, "end-at-poke");
    add(endAt == EndAt::Request, "end-at-request");
    add(!lateRequestMs.empty(), "late-request");
    add(!latePokeMs.empty(), "late-poke");
    add(endInStallMs.has_value(), "end-in-stall");
    add(reply == ReplyKind::Hex, "reply-hex");
    add(reply == ReplyKind::Size, "reply-size");
    add(reply == ReplyKind::Empty, "reply-empty");
    return list.empty() ? "normal" : list;
}

ParseResult parseOptions(std::span<const std::string_view> args)
{
    Options options;
    bool replyChosen = false;
    // Returns false on the second reply option, even if it repeats the first one, and keeps the
    // earlier choice.
    auto chooseReply = [&](ReplyKind kind) {
        if (replyChosen)
            return false;
        replyChosen = true;
        options.reply = kind;
        return true;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Takes the next argument and moves the loop index past it, so the loop does not read it
        // again as an option. It does not look at the text: in "--log --help" the file name is
        // "--help". At the end of the arguments it returns nothing, which each caller reports as a
        // missing value.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };

        if (arg == "--help" || arg == "-h" || arg == "/?") {
            // Parsing goes on after this, so a later bad argument still makes the whole call fail.
            options.help = true;
        } else if (arg == "--refuse-connect") {
            options.refuseConnect = true;
        } else if (arg == "--refuse-poke") {
            options.refusePoke = true;
        } else if (arg == "--no-reply") {
            options.noReply = true;
        } else if (arg == "--drop-after-open") {
            options.dropAfterOpen = true;
        } else if (arg == "--reply-empty") {
            if (!chooseReply(ReplyKind::Empty))
                return failure("choose only one of --reply-hex, --reply-size, --reply-empty");
        } else if (arg == "--reply-hex") {
            auto text = value();
            auto bytes = text ? parseHex(*text) : std::nullopt;
            // The value is checked before the choice, so malformed digits are reported ahead of a
            // clash with another reply option.
            if (!bytes)
                return failure("--reply-hex needs an even, non-zero number of hex digits");
            if (!chooseReply(ReplyKind::Hex))
                return failure("choose only one of --reply-hex, --reply-size, --reply-empty");
            options.replyHex = std::move(*bytes);
        } else if (arg == "--reply-size") {
            auto text = value();
            auto size = text ? parseSize(*text) : std::nullopt;
            if (!size)
                return failure("--reply-size needs a byte count from 0 to " + std::to_string(maxReplySize));
            if (!chooseReply(ReplyKind::Size))
                return failure("choose only one of --reply-hex, --reply-size, --reply-empty");
            options.replySize = *size;
        } else if (arg == "--end-at") {
            auto at = value();
            // Repeating this option is allowed, and the last one wins.
            if (at && *at == "confirm")
                options.endAt = EndAt::Confirm;
            else if (at && *at == "poke")
                options.endAt = EndAt::Poke;
            else if (at && *at == "request")
                options.endAt = EndAt::Request;
            else
                return failure("--end-at needs confirm, poke or request");
        } else if (arg == "--late-request" || arg == "--late-poke") {
            auto text = value();
            // A second list for the same option replaces the first; the two are not joined.
            auto list = text ? parseSecondsList(*text) : std::nullopt;
            if (!list)
                return failure(std::string(arg) + " needs seconds (fractions allowed), comma-separated, e.g. 9.5,12");
            (arg == "--late-request" ? options.lateRequestMs : options.latePokeMs) = std::move(*list);
        } else if (arg == "--end-in-stall" || arg == "--quit-after") {
            auto text = value();
            auto ms = text ? parseSecondsAsMs(*text) : std::nullopt;
            if (!ms)
                return failure(std::string(arg) + " needs a number of seconds (fractions allowed), 0 or more");
            (arg == "--end-in-stall" ? options.endInStallMs : options.quitAfterMs) = *ms;
        } else if (arg == "--log") {
            auto path = value();
            // An empty name is refused because an empty logPath stands for logging to stdout only.
            if (!path || path->empty())
                return failure("--log needs a file name");
            options.logPath = std::string(*path);
        } else if (equalsIgnoringCase(arg, "Macro")) {
            // The game is started as "Vivarium Macro"; the topic needs no setting.
        } else {
            return failure("unknown argument: " + std::string(arg));
        }
    }

    if (options.noReply && !options.lateRequestMs.empty())
        return failure("--no-reply sends no reply; it does not go with --late-request");
    // One non-empty list is enough. The times are not compared here: a stall no longer than this
    // value simply runs to its end without ending the conversation.
    if (options.endInStallMs && options.lateRequestMs.empty() && options.latePokeMs.empty())
        return failure("--end-in-stall ends conversations inside a stall of --late-request or --late-poke");
    // Tests replyChosen and not the reply kind, since it records that a reply option was given.
    if (options.noReply && replyChosen)
        return failure("--no-reply sends no reply; it does not go with --reply-hex, --reply-size or --reply-empty");
    return ParseResult{std::move(options), {}};
}

// One literal joined from adjacent pieces. The option names are written out again here, so a
// change in parseOptions needs the same change in this text.
std::string usageText()
{
    return "Usage: vivarium [options] [Macro]\n"
           "A stand-in for the game's DDE server (service Vivarium, topic Macro, item Macro).\n"
           "It logs every connect, poke, request and disconnect, one line each.\n"
           "\n"
           "  --log FILE          also append the log to FILE\n"
           "  --quit-after S      quit after S seconds (fractions allowed)\n"
           "  --refuse-connect    refuse every connection\n"
           "  --refuse-poke       refuse every poke\n"
           "  --no-reply          never answer a request (the client times out)\n"
           "  --drop-after-open   end each conversation right after it opens\n"
           "  --end-at WHEN       end each conversation from inside a callback, WHEN being\n"
           "                      confirm (it opens), poke (after taking the poke) or\n"
           "                      request (leaving the request unanswered)\n"
           "  --late-request S,.. stall S seconds inside the n-th request, then answer it;\n"
           "                      later requests are answered at once\n"
           "  --late-poke S,..    the same for pokes\n"
           "  --end-in-stall S    S seconds into a longer stall, end its conversation while\n"
           "                      the thread stays stalled to the stall's end\n"
           "  --reply-hex HEX     answer requests with exactly these bytes, e.g. 41004200\n"
           "  --reply-size N      answer requests with N bytes of A..Z repeated (no NUL)\n"
           "  --reply-empty       answer requests with 0 bytes\n"
           "  --help              show this text\n"
           "\n"
           "Without a --reply option a request gets \"OK\" and its NUL (3 bytes).\n"
           "Ctrl+C or closing the console ends it cleanly.\n";
}

} // namespace vivarium
