#include "platform/DdeClientConv.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/Application.h"
#include "platform/DdeConvState.h"
#include "platform/DdeMgr.h"
#include "platform/Deadline.h"
#include "platform/Exceptions.h"
#include "platform/Layout.h"
#include "platform/ShowCommands.h"
#include "platform/WindowSystem.h"

namespace platform {

// Shared by the component and the ping's answer, which may come after the wait gave up.
struct TDdeClientConv::LateEnd {
    bool answered = false;
    TDdeClientConv* owner = nullptr; // set while the conversation waits for the answer to end
    dde::HConv conv = nullptr;
};

TDdeClientConv::TDdeClientConv(TComponent* owner)
    : TComponent(owner), mgr_(Application ? Application->DdeMgr() : nullptr)
{
    if (!mgr_)
        throw EInvalidOperation("A DDE conversation needs the application's DDE manager");
    mgr_->Register(this);
}

TDdeClientConv::~TDdeClientConv()
{
    if (mgr_)
        Detach();
}

dde::Ddeml& TDdeClientConv::Api() const
{
    if (!mgr_)
        throw EInvalidOperation("The DDE manager is gone");
    return mgr_->Api();
}

dde::InstanceId TDdeClientConv::Instance() const
{
    return mgr_ ? mgr_->Instance() : 0;
}

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic)
{
    CloseLink();
    service_ = service;
    topic_ = topic;
    if (connectMode_ == TDdeConnectMode::ddeManual)
        return true;

    dde::HConv conv = nullptr;
    if (mgr_ && !(service_.empty() && topic_.empty())) {
        conv = Connect();
        if (!conv && (!service_.empty() || !serviceApplication_.empty())) {
            // Start the server application, and try once more at once if the system says
            // it started.
            const std::string command = serviceApplication_.empty() ? service_ + " " + topic_ : serviceApplication_;
            if (Api().WinExec(command.c_str(), kSwShowMinNoActive) >= dde::kWinExecFirstSuccess)
                conv = Connect();
        }
    }
    if (!conv) {
        service_.clear();
        topic_.clear();
        return false;
    }

    dde::Ddeml& api = Api();
    conv_ = dde::Conversation({&api}, conv);
    dde::ConvInfo info;
    api.QueryConvInfo(conv, dde::kQidSync, info);
    dataFormat_ = info.wFmt != 0 ? info.wFmt : dde::kCfText;
    // Last: a handler of the open event finds the conversation open. What it raises leaves
    // SetLink and leaves the conversation open.
    if (onOpen_) {
        const TNotifyEvent handler = onOpen_;
        handler(this);
    }
    return true;
}

// One connection attempt with the stored names. An empty name is passed as no handle, which
// the library takes as "any".
dde::HConv TDdeClientConv::Connect()
{
    mgr_->RenewIfStale();
    if (!Instance())
        return nullptr;
    dde::Ddeml& api = Api();
    if (!serviceHandle_ && !service_.empty())
        serviceHandle_ = dde::MakeStringHandle(api, Instance(), service_);
    if (!topicHandle_ && !topic_.empty())
        topicHandle_ = dde::MakeStringHandle(api, Instance(), topic_);
    // A name whose handle could not be made must not turn into "any".
    if ((!service_.empty() && !serviceHandle_) || (!topic_.empty() && !topicHandle_))
        return nullptr;
    dde::ConvContext context;
    context.cb = sizeof context;
    context.iCodePage = dde::kCpWinAnsi;
    return api.Connect(Instance(), serviceHandle_.Get(), topicHandle_.Get(), &context);
}

bool TDdeClientConv::PokeData(const std::string& item, const char* data)
{
    if (!conv_ || waiting_)
        return false;
    dde::Ddeml& api = Api();
    const dde::StringHandle itemHandle = dde::MakeStringHandle(api, Instance(), item);
    if (!itemHandle)
        return false;
    const auto size = static_cast<uint32_t>(std::strlen(data) + 1);
    dde::DataHandle block({&api}, api.CreateDataHandle(Instance(), data, size, 0, itemHandle.Get(), dataFormat_, 0));
    if (!block)
        return false;
    // The library takes the data handle over with the transaction, whatever its outcome.
    uint32_t transaction = 0;
    return api.ClientTransaction(block.Release(), conv_.Get(), itemHandle.Get(), dataFormat_, dde::kXtypPoke,
                                 dde::kTimeoutAsync, &transaction) != nullptr;
}

std::shared_ptr<TDdeClientConv::LateEnd> TDdeClientConv::WaitForPartner()
{
    const unsigned limitMs = std::exchange(partnerLateMs_, 0);
    WindowSystem* ws = Application ? &Application->WindowSystem() : nullptr;
    if (!limitMs || !ws || Application->Terminated() || !StillOpen(conv_.Get()))
        return nullptr;
    auto late = std::make_shared<LateEnd>();
    const bool sent = Api().PingPartner(conv_.Get(), [late] {
        late->answered = true;
        if (late->owner)
            late->owner->EndLate(late);
        else if (Application)
            Application->WindowSystem().Post([] {}); // the answer is no message: wake the wait
    });
    if (!sent)
        return nullptr;
    const Deadline deadline(*ws, limitMs);
    if (!deadline.Started())
        return nullptr;
    const dde::HConv conv = conv_.Get();
    try {
        ws->RunLoop(
            [&] { return late->answered || deadline.Passed() || Application->Terminated() || !StillOpen(conv); });
    } catch (...) {
    }
    // A conversation the server ended meanwhile waits for nothing: no answer ends it (Wine keeps
    // it in the instance, which is then renewed), so it ends now.
    return late->answered || !StillOpen(conv) ? nullptr : late;
}

void TDdeClientConv::CloseLink()
{
    // The program is ending: there is no time to wait for a server still busy with the last
    // transaction.
    const bool stalledAtTheEnd = partnerLateMs_ != 0 && Application && Application->Terminated();
    const std::shared_ptr<LateEnd> late = WaitForPartner();
    if (conv_) {
        try {
            FireClose();
        } catch (...) {
            FinishClose(late, stalledAtTheEnd);
            throw;
        }
    }
    FinishClose(late, stalledAtTheEnd);
}

void TDdeClientConv::FinishClose(const std::shared_ptr<LateEnd>& late, bool stalled)
{
    // No conversation any more, then end it, or let the stalled server's answer end it.
    if (const dde::HConv ending = conv_.Release()) {
        if (late && !late->answered) {
            late->owner = this;
            late->conv = ending;
            lateEnds_.push_back(late);
        } else if (stalled) {
            EndWithoutWaiting(ending);
        } else {
            End(ending);
        }
    }
    serviceHandle_.Reset();
    topicHandle_.Reset();
    service_.clear();
    topic_.clear();
}

void TDdeClientConv::End(dde::HConv conv)
{
    if (!mgr_->Api().Disconnect(conv))
        mgr_->ConversationNotEnded();
}

void TDdeClientConv::EndWithoutWaiting(dde::HConv conv)
{
    if (!mgr_->Api().EndWithoutWaiting(conv))
        mgr_->ConversationNotEnded();
}

void TDdeClientConv::EndLate(const std::shared_ptr<LateEnd>& late)
{
    Forget(late);
    End(late->conv);
}

void TDdeClientConv::Forget(const std::shared_ptr<LateEnd>& late)
{
    late->owner = nullptr;
    lateEnds_.erase(std::remove(lateEnds_.begin(), lateEnds_.end(), late), lateEnds_.end());
}

void TDdeClientConv::EndLateEndsTheServerEnded()
{
    // A copy: ending one changes the list.
    for (const std::shared_ptr<LateEnd>& late : std::vector(lateEnds_)) {
        switch (dde::StateOf(Api(), late->conv)) {
        case dde::ConvState::gone: Forget(late); break; // the library has forgotten it already
        case dde::ConvState::ended: EndLate(late); break;
        case dde::ConvState::connected: break;
        }
    }
}

bool TDdeClientConv::LateEndDisconnected(dde::HConv conv)
{
    for (const std::shared_ptr<LateEnd>& late : lateEnds_)
        if (late->conv == conv) {
            Forget(std::shared_ptr(late)); // a copy: the list's own goes; the handle is dead
            return true;
        }
    return false;
}

void TDdeClientConv::FireClose()
{
    if (onClose_) {
        const TNotifyEvent handler = onClose_;
        handler(this);
    }
}

void TDdeClientConv::PartnerDisconnected()
{
    if (!conv_)
        return;
    // The library has ended the conversation; its handle is no longer ours to end. Names
    // and string handles stay until the next close or link.
    conv_.Release();
    // This runs inside the library's callback: nothing may escape it.
    if (Application) {
        Application->Guard(this, [this] { FireClose(); });
    } else {
        try {
            FireClose();
        } catch (...) {
        }
    }
}

void TDdeClientConv::DropStringHandles()
{
    serviceHandle_.Reset();
    topicHandle_.Reset();
}

void TDdeClientConv::Detach()
{
    try {
        CloseLink();
    } catch (...) {
        if (Application)
            Application->HandleException(this);
    }
    // What still waits for a stalled server ends now, without waiting for it any longer.
    while (!lateEnds_.empty()) {
        const std::shared_ptr<LateEnd> late = lateEnds_.back();
        Forget(late);
        EndWithoutWaiting(late->conv);
    }
    mgr_->Unregister(this);
    mgr_ = nullptr;
}

void TDdeClientConv::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "OnOpen")
        SetOnOpen(handlers(p.value));
    else if (p.name == "OnClose")
        SetOnClose(handlers(p.value));
    else if (p.name == "ConnectMode")
        connectMode_ = ReadChoice<TDdeConnectMode>(
            p, {{"ddeAutomatic", TDdeConnectMode::ddeAutomatic}, {"ddeManual", TDdeConnectMode::ddeManual}});
    else if (p.name == "FormatChars")
        formatChars_ = p.value.AsBool();
    else if (p.name == "ServiceApplication")
        serviceApplication_ = p.value.AsText();
    else
        TComponent::ReadProperty(p, handlers);
}

} // namespace platform
