// Event log of the stand-in. Other programs parse it; keep the format stable.
//
// One event per line:   <ms> <event> <key=value ...>
//   <ms>  milliseconds since 1970-01-01 00:00:00 UTC, decimal
//   events and their fields, in this order:
//     start pid=<n> mode=<modes>   modes: comma-separated from refuse-connect,
//                                  refuse-poke, no-reply, drop-after-open,
//                                  reply-hex, reply-size, reply-empty; or normal.
//                                  Written once the service is registered.
//     connect conv=<n>             conversation n opened (1, 2, ... per run)
//     refuse-connect               a connection was refused
//     poke conv=<n> item=<item> fmt=<fmt> len=<bytes> data=<data>
//     refuse-poke conv=<n> item=<item> fmt=<fmt> len=<bytes> data=<data>
//     request conv=<n> item=<item> fmt=<fmt> reply=<bytes|none>
//     drop conv=<n>                the stand-in itself ends conversation n
//                                  (--drop-after-open, or quitting with it open)
//     disconnect conv=<n>          conversation n ended, whoever ended it
//     quit                         last line of a clean end
//   <fmt>   clipboard format number, decimal (1 = CF_TEXT)
//   <item>  the item name, escaped as <data> and with a space as \x20
//   <data>  the whole block as received: NUL as \0, backslash as \\, bytes
//           below 0x20 or from 0x7f up as \xHH (upper-case hex), the rest
//           as is. It is the last field and may contain spaces.
//   conv=0  a conversation the stand-in never saw open.
// Lines end with LF in the --log file; stdout is in text mode, so there they
// end with CR LF. Readers should strip a trailing CR.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vivarium {

class Log {
public:
    // logPath empty: stdout only. Throws std::runtime_error if the file
    // cannot be opened.
    explicit Log(const std::string& logPath);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Writes "<ms> <event>" and a line end to every sink at once.
    void event(std::string_view text);

private:
    using ClockFn = void(WINAPI*)(LPFILETIME);

    std::uint64_t nowMs() const;

    HANDLE file_ = INVALID_HANDLE_VALUE;
    ClockFn clock_;
};

} // namespace vivarium
