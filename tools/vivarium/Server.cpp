#include "Server.h"

#include "Escape.h"

#include <cstdio>
#include <stdexcept>

namespace vivarium {
namespace {

constexpr UINT dropMessage = WM_APP + 1; // wParam: conversation number, lParam: HCONV

constexpr DWORD instanceFlags = APPCLASS_STANDARD | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES | CBF_SKIP_REGISTRATIONS |
                                CBF_SKIP_UNREGISTRATIONS;

HDDEDATA asResult(BOOL value)
{
    return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(value));
}

std::string convField(unsigned number)
{
    return "conv=" + std::to_string(number);
}

} // namespace

Server* Server::current_ = nullptr;

Server::CallbackBinding::CallbackBinding(Server* server)
{
    if (current_)
        throw std::logic_error("only one DDE server per process");
    current_ = server;
}

Server::CallbackBinding::~CallbackBinding()
{
    current_ = nullptr;
}

Server::WindowSystemCheck::WindowSystemCheck()
{
    struct Window {
        HWND hwnd;
        ~Window()
        {
            if (hwnd)
                DestroyWindow(hwnd);
        }
    } probe{CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)};
    if (!probe.hwnd)
        throw std::runtime_error("cannot create windows, which DDE needs (under Wine: is there an X display?)");
}

Server::Server(Log& log, const Options& options)
    : log_(log),
      refuseConnect_(options.refuseConnect),
      refusePoke_(options.refusePoke),
      noReply_(options.noReply),
      dropAfterOpen_(options.dropAfterOpen),
      endAt_(options.endAt),
      lateRequestMs_(options.lateRequestMs),
      latePokeMs_(options.latePokeMs),
      endInStallMs_(options.endInStallMs),
      reply_(options.replyBytes()),
      thread_(GetCurrentThreadId()),
      binding_(this),
      instance_(&Server::callback, instanceFlags),
      service_(instance_.id(), "Vivarium"),
      topic_(instance_.id(), "Macro"),
      item_(instance_.id(), "Macro"),
      registration_(instance_.id(), service_.get())
{
}

Server::~Server()
{
    // Quitting ends whatever is still open; log it like any other end, so
    // every connect line has its disconnect line.
    while (!conversations_.empty()) {
        auto open = conversations_.begin();
        std::string conv = convField(open->second.number);
        if (!open->second.dropping) {
            log_.event("drop " + conv);
            end(open->first);
        }
        log_.event("disconnect " + conv);
        conversations_.erase(open);
    }
}

HDDEDATA CALLBACK Server::callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                   ULONG_PTR, ULONG_PTR)
{
    if (!current_)
        return nullptr;
    // Nothing may unwind into DDEML.
    try {
        return current_->dispatch(type, format, conv, hsz1, hsz2, data);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vivarium: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "vivarium: unknown failure in the DDE callback\n");
    }
    return nullptr;
}

HDDEDATA Server::dispatch(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data)
{
    switch (type) {
    case XTYP_CONNECT:
        return onConnect(hsz1, hsz2);
    case XTYP_WILDCONNECT:
        return onWildConnect(hsz1, hsz2);
    case XTYP_CONNECT_CONFIRM:
        onConnectConfirm(conv);
        return nullptr;
    case XTYP_POKE:
        return onPoke(conv, hsz2, format, data);
    case XTYP_REQUEST:
        return onRequest(conv, hsz2, format);
    case XTYP_DISCONNECT:
        onDisconnect(conv);
        return nullptr;
    default:
        return nullptr;
    }
}

HDDEDATA Server::onConnect(HSZ topic, HSZ service)
{
    if (refuseConnect_ || !topic_.matches(topic) || (service && !service_.matches(service))) {
        log_.event("refuse-connect");
        return asResult(FALSE);
    }
    return asResult(TRUE);
}

HDDEDATA Server::onWildConnect(HSZ topic, HSZ service)
{
    bool ours = (!topic || topic_.matches(topic)) && (!service || service_.matches(service));
    if (!ours)
        return nullptr; // someone else's broadcast, not a connect to us
    if (refuseConnect_) {
        log_.event("refuse-connect");
        return nullptr;
    }
    // The one pair we serve, then the terminating empty pair.
    HSZPAIR pairs[2] = {{service_.get(), topic_.get()}, {nullptr, nullptr}};
    DataHandle answer(instance_.id(), {reinterpret_cast<const unsigned char*>(pairs), sizeof pairs}, nullptr, 0);
    return answer.release();
}

void Server::onConnectConfirm(HCONV conv)
{
    unsigned number = ++lastNumber_;
    conversations_[conv] = Conversation{number, false};
    log_.event("connect " + convField(number));
    if (endAt_ == EndAt::Confirm)
        endNow(conv);
    if (dropAfterOpen_) {
        // Ending a conversation from inside its own confirm callback is not
        // allowed; the message loop does it once the callback has returned.
        PostThreadMessageA(thread_, dropMessage, number, reinterpret_cast<LPARAM>(conv));
    }
}

HDDEDATA Server::onPoke(HCONV conv, HSZ item, UINT format, HDDEDATA data)
{
    const bool ended = stall(latePokeMs_, pokes_, "poke", conv);
    bool accept = !refusePoke_ && item_.matches(item);
    DataAccess block(data);
    log_.event(std::string(accept ? "poke " : "refuse-poke ") + convField(numberOf(conv)) +
               " item=" + escapeToken(itemName(item)) + " fmt=" + std::to_string(format) +
               " len=" + std::to_string(block.bytes().size()) + " data=" + escapeBytes(block.bytes()));
    if (endAt_ == EndAt::Poke && !ended)
        endNow(conv);
    // Wine's DDEML does not pass DDE_FNOTPROCESSED on to the client.
    return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(accept ? DDE_FACK : DDE_FNOTPROCESSED));
}

HDDEDATA Server::onRequest(HCONV conv, HSZ item, UINT format)
{
    const bool ended = stall(lateRequestMs_, requests_, "request", conv);
    std::string line = "request " + convField(numberOf(conv)) + " item=" + escapeToken(itemName(item)) +
                       " fmt=" + std::to_string(format) + " reply=";
    if (ended) {
        log_.event(line + "none"); // the conversation is over: unanswered
        return CBR_BLOCK;
    }
    if (endAt_ == EndAt::Request) {
        // Unanswered (CBR_BLOCK: DDEML sends nothing), and ended while the client waits.
        log_.event(line + "none");
        endNow(conv);
        return CBR_BLOCK;
    }
    if (noReply_) {
        // CBR_BLOCK: DDEML sends nothing, so the client waits out its own
        // time-out (DMLERR_DATAACKTIMEOUT). Wine 8.0 parks the request in the
        // conversation's queue and still hands us the conversation's later
        // pokes, requests and its terminate; nothing waits in this callback.
        // Windows' DDEML is documented to hold the conversation's later
        // transactions back until DdeEnableCallback, which we never call.
        log_.event(line + "none");
        return CBR_BLOCK;
    }
    if (!item_.matches(item)) {
        log_.event(line + "none");
        return nullptr;
    }
    DataHandle answer(instance_.id(), reply_, item, format);
    log_.event(line + (answer ? std::to_string(reply_.size()) : std::string("none")));
    return answer.release();
}

void Server::onDisconnect(HCONV conv)
{
    auto found = conversations_.find(conv);
    if (found == conversations_.end())
        return; // already logged as over, at quit
    log_.event("disconnect " + convField(found->second.number));
    conversations_.erase(found);
}

bool Server::handleThreadMessage(const MSG& msg)
{
    if (msg.hwnd || msg.message != dropMessage)
        return false;
    drop(reinterpret_cast<HCONV>(msg.lParam), static_cast<unsigned>(msg.wParam));
    return true;
}

void Server::drop(HCONV conv, unsigned number)
{
    auto found = conversations_.find(conv);
    if (found == conversations_.end() || found->second.number != number || found->second.dropping)
        return; // already over
    found->second.dropping = true;
    log_.event("drop " + convField(number));
    if (end(conv)) {
        log_.event("disconnect " + convField(number));
        conversations_.erase(found);
    }
}

void Server::endNow(HCONV conv)
{
    drop(conv, numberOf(conv));
}

bool Server::stall(const std::vector<std::uint32_t>& list, std::size_t& count, const char* what, HCONV conv)
{
    const std::size_t n = count++;
    if (n >= list.size() || list[n] == 0)
        return false;
    log_.event(std::string("stall ") + convField(numberOf(conv)) + " " + what + " ms=" + std::to_string(list[n]));
    if (!endInStallMs_ || *endInStallMs_ >= list[n]) {
        Sleep(list[n]);
        return false;
    }
    // The terminate is posted from the stalled thread; its answer waits for the thread's loop.
    Sleep(*endInStallMs_);
    endNow(conv);
    Sleep(list[n] - *endInStallMs_);
    return true;
}

bool Server::end(HCONV conv)
{
    if (DdeDisconnect(conv))
        return true;
    // Wine's DDEML ignores a server's DdeDisconnect (returns FALSE). End it
    // the way the DDE protocol does: WM_DDE_TERMINATE to the partner window.
    // The partner's answering terminate reaches our DDEML, which then calls
    // back with XTYP_DISCONNECT.
    CONVINFO info{};
    info.cb = sizeof info;
    if (DdeQueryConvInfo(conv, QID_SYNC, &info))
        PostMessageA(info.hwndPartner, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(info.hwnd), 0);
    return false;
}

unsigned Server::numberOf(HCONV conv) const
{
    auto found = conversations_.find(conv);
    return found == conversations_.end() ? 0 : found->second.number;
}

std::string Server::itemName(HSZ item) const
{
    DWORD length = item ? DdeQueryStringA(instance_.id(), item, nullptr, 0, CP_WINANSI) : 0;
    if (length == 0)
        return {};
    std::string name(length + 1, '\0');
    length = DdeQueryStringA(instance_.id(), item, name.data(), length + 1, CP_WINANSI);
    name.resize(length);
    return name;
}

} // namespace vivarium
