// The DDEML server: service "Vivarium", topic "Macro", item "Macro".
#pragma once

#include "DdeHandles.h"
#include "Log.h"
#include "Options.h"

#include <windows.h>
#include <ddeml.h>

#include <map>
#include <string>
#include <vector>

namespace vivarium {

class Server {
public:
    // Registers the service; throws DdeError if DDEML refuses.
    Server(Log& log, const Options& options);
    // Ends the conversations still open, then unregisters and uninitializes.
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The server posts itself thread messages to act outside the DDEML
    // callback. True if msg was one of them (and is handled).
    bool handleThreadMessage(const MSG& msg);

private:
    struct Conversation {
        unsigned number;
        bool dropping;
    };

    // DDEML's callback carries no user pointer, so it finds the one server
    // through a static; this sets it for exactly the server's lifetime,
    // DdeUninitialize (whose callbacks still come here) included.
    class CallbackBinding {
    public:
        explicit CallbackBinding(Server* server);
        ~CallbackBinding();
        CallbackBinding(const CallbackBinding&) = delete;
        CallbackBinding& operator=(const CallbackBinding&) = delete;
    };

    // DDEML talks through hidden windows. Under Wine without a display it
    // creates none, yet reports success and no client can reach us; this
    // makes that a start-up failure instead.
    struct WindowSystemCheck {
        WindowSystemCheck();
    };

    static Server* current_;
    static HDDEDATA CALLBACK callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                      ULONG_PTR data1, ULONG_PTR data2);

    HDDEDATA dispatch(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data);
    HDDEDATA onConnect(HSZ topic, HSZ service);
    HDDEDATA onWildConnect(HSZ topic, HSZ service);
    void onConnectConfirm(HCONV conv);
    HDDEDATA onPoke(HCONV conv, HSZ item, UINT format, HDDEDATA data);
    HDDEDATA onRequest(HCONV conv, HSZ item, UINT format);
    void onDisconnect(HCONV conv);
    void drop(HCONV conv, unsigned number);
    // Ends the conversation from inside the callback that is running (--end-at).
    void endNow(HCONV conv);
    // Sleeps the thread, with a log line, as long as the list asks for the n-th transaction;
    // with --end-in-stall, ends the conversation on the way. True when it did.
    bool stall(const std::vector<std::uint32_t>& list, std::size_t& count, const char* what, HCONV conv);
    // True if DDEML ended it (and will not call back), false if we asked
    // the partner to.
    bool end(HCONV conv);

    unsigned numberOf(HCONV conv) const;
    std::string itemName(HSZ item) const;

    Log& log_;
    const bool refuseConnect_;
    const bool refusePoke_;
    const bool noReply_;
    const bool dropAfterOpen_;
    const EndAt endAt_;
    const std::vector<std::uint32_t> lateRequestMs_;
    const std::vector<std::uint32_t> latePokeMs_;
    const std::optional<std::uint32_t> endInStallMs_;
    std::size_t requests_ = 0, pokes_ = 0;
    const std::vector<unsigned char> reply_;
    const DWORD thread_;
    WindowSystemCheck windowSystem_;
    std::map<HCONV, Conversation> conversations_;
    unsigned lastNumber_ = 0;

    // Declared in this order so that they go in reverse: the name is
    // unregistered first, then the string handles freed, then the instance
    // ended, while the state above is still there for its callbacks.
    CallbackBinding binding_;
    DdeInstance instance_;
    StringHandle service_;
    StringHandle topic_;
    StringHandle item_;
    NameRegistration registration_;
};

} // namespace vivarium
