// The conversation's transactions that wait for their answer in the platform's loop, as the
// system's modal loop waits: the thread's messages go on being dispatched meanwhile.
#include "platform/DdeClientConv.h"

#include "platform/Application.h"
#include "platform/DdeConvState.h"
#include "platform/DdeMgr.h"
#include "platform/Deadline.h"
#include "platform/WindowSystem.h"

namespace platform {

struct TDdeClientConv::Awaited {
    dde::HConv conv;
    uint32_t transaction;
    bool done = false;
    dde::DataHandle reply;
};

dde::HData TDdeClientConv::TransactWaiting(dde::Hsz item, uint32_t type, unsigned timeoutMs)
{
    if (!conv_ || awaited_)
        return nullptr;
    dde::Ddeml& api = Api();
    const dde::HConv conv = conv_.Get();
    uint32_t transaction = 0;
    // Without a loop or a timer to wait with, the library's own wait.
    WindowSystem* ws = Application ? &Application->WindowSystem() : nullptr;
    const auto libraryWait = [&] {
        return api.ClientTransaction(nullptr, conv, item, dataFormat_, type, timeoutMs, &transaction);
    };
    if (!ws)
        return libraryWait();
    const Deadline deadline(*ws, timeoutMs);
    if (!deadline.Started())
        return libraryWait();

    if (!api.ClientTransaction(nullptr, conv, item, dataFormat_, type, dde::kTimeoutAsync, &transaction))
        return nullptr;
    Awaited awaited{conv, transaction, false, {}};
    awaited_ = &awaited;
    struct Forget {
        Awaited*& awaited;
        ~Forget() { awaited = nullptr; }
    } forget{awaited_};
    const auto over = [&] {
        return awaited.done || deadline.Passed() || Application->Terminated() || !StillOpen(conv);
    };
    // The handlers it runs are guarded each; what the loop itself raises ends the wait with no
    // answer. Wine's GetMessage fails on a reply it cannot unpack (16 MiB), which its own wait
    // dropped as a failed request.
    try {
        ws->RunLoop(over);
    } catch (...) {
    }
    if (!awaited.done && StillOpen(conv)) {
        api.AbandonTransaction(Instance(), conv, transaction);
        // The server is still at it: the close waits for it, or, as the program ends, not.
        if (deadline.Passed() || Application->Terminated())
            partnerLateMs_ = timeoutMs;
    }
    return awaited.reply.Release();
}

// Whether the conversation is still ours and connected. Wine tells nobody when the server ends
// a conversation; its status says so.
bool TDdeClientConv::StillOpen(dde::HConv conv)
{
    return conv && conv_.Get() == conv && dde::StateOf(Api(), conv) == dde::ConvState::connected;
}

void TDdeClientConv::TransactionComplete(uint32_t transaction, dde::HData data, dde::Hsz item, uint32_t format)
{
    if (!awaited_ || awaited_->conv != conv_.Get() || awaited_->transaction != transaction) {
        waiting_ = false;
        return;
    }
    // The library frees its data handle when the notification returns: the caller gets a copy.
    if (data) {
        dde::Ddeml& api = Api();
        const dde::DataAccess access(api, data);
        if (access.Bytes())
            awaited_->reply = dde::DataHandle(
                {&api}, api.CreateDataHandle(Instance(), access.Bytes(), access.Size(), 0, item, format, 0));
    }
    awaited_->done = true;
}

} // namespace platform
