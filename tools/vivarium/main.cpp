// vivarium: a stand-in for the game's DDE server. See README.md.
#include "ConsoleStop.h"
#include "Log.h"
#include "Options.h"
#include "Server.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vivarium;

// A thread timer (no window) for --quit-after.
class QuitTimer {
public:
    explicit QuitTimer(std::uint32_t ms) : id_(SetTimer(nullptr, 0, ms, nullptr))
    {
        // SetTimer returns 0 on failure; throwing here keeps the destructor from running with no
        // timer to kill.
        if (!id_)
            throw std::runtime_error("SetTimer failed");
    }
    ~QuitTimer() { KillTimer(nullptr, id_); }
    QuitTimer(const QuitTimer&) = delete;
    QuitTimer& operator=(const QuitTimer&) = delete;

    // With no window, SetTimer picks the id itself and the tick arrives as a thread message, so
    // the id tells this timer from others.
    bool fired(const MSG& msg) const { return !msg.hwnd && msg.message == WM_TIMER && msg.wParam == id_; }

private:
    UINT_PTR id_;
};

void serve(Log& log, const Options& options)
{
    ConsoleStop stop; // outlives the server, so a console close waits for its clean-up
    {
        Server server(log, options);
        std::optional<QuitTimer> quitTimer;
        // Started after the server is up, so start-up time does not count towards the delay.
        if (options.quitAfterMs)
            quitTimer.emplace(*options.quitAfterMs);
        log.event("start pid=" + std::to_string(GetCurrentProcessId()) + " mode=" + options.modeList());

        MSG msg;
        // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (server.handleThreadMessage(msg))
                continue;
            if (quitTimer && quitTimer->fired(msg)) {
                PostQuitMessage(0);
                continue;
            }
            // DDEML's hidden windows get their messages here; without this, clients would get no
            // answer.
            DispatchMessageA(&msg);
        }
    }
    // The inner block has closed, so the server's clean-up comes before this line; an exception
    // skips it.
    log.event("quit");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    ParseResult parsed = parseOptions(args);
    // Exit codes: 2 for bad arguments, 1 for an exception while serving, 0 otherwise.
    if (!parsed.options) {
        std::fprintf(stderr, "vivarium: %s\n\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    const Options& options = *parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    try {
        Log log(options.logPath);
        serve(log, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vivarium: %s\n", e.what());
        return 1;
    }
    return 0;
}
