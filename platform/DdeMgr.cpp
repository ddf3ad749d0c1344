#include "platform/DdeMgr.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/DdeClientConv.h"
#include "platform/DdeError.h"

namespace platform {

TDdeMgr::TDdeMgr(TComponent* owner, dde::Ddeml& ddeml) : TComponent(owner), ddeml_(ddeml)
{
    const uint32_t result = Start();
    if (result != dde::kDmlErrNoError)
        throw EDdeError(DdeErrorMessage(result));
    if (Application)
        Application->SetDdeMgr(this);
}

uint32_t TDdeMgr::Start()
{
    // No name service is registered: the process serves nothing, and the callback refuses
    // every connection that reaches it.
    return ddeml_.Initialize(
        instance_,
        [this](uint32_t type, uint32_t format, dde::HConv conv, dde::Hsz, dde::Hsz item, dde::HData data,
               uintptr_t data1, uintptr_t) { return Notify(type, format, conv, item, data, data1); },
        0);
}

void TDdeMgr::RenewIfStale()
{
    // Late ends whose server has ended the conversation since go first; they may ask for it.
    for (TDdeClientConv* c : std::vector(conversations_))
        c->EndLateEndsTheServerEnded();
    if (!stale_)
        return;
    for (const TDdeClientConv* c : conversations_)
        if (c->Connected() || c->EndingLate())
            return;
    for (TDdeClientConv* c : conversations_)
        c->DropStringHandles();
    if (instance_)
        ddeml_.Uninitialize(instance_);
    instance_ = 0;
    // Refused: links fail until a later one gets an instance.
    if (Start() == dde::kDmlErrNoError)
        stale_ = false;
    else
        instance_ = 0;
}

TDdeMgr::~TDdeMgr()
{
    // Components normally go before the manager; one that is still here loses its link now,
    // while the instance still exists.
    while (!conversations_.empty())
        conversations_.back()->Detach();
    if (instance_)
        ddeml_.Uninitialize(instance_);
    if (Application && Application->DdeMgr() == this)
        Application->SetDdeMgr(nullptr);
}

void TDdeMgr::Unregister(TDdeClientConv* conv)
{
    conversations_.erase(std::remove(conversations_.begin(), conversations_.end(), conv), conversations_.end());
}

TDdeClientConv* TDdeMgr::Find(dde::HConv conv) const
{
    for (TDdeClientConv* c : conversations_)
        if (conv && c->Conv() == conv)
            return c;
    return nullptr;
}

dde::HData TDdeMgr::Notify(uint32_t type, uint32_t format, dde::HConv conv, dde::Hsz item, dde::HData data,
                           uintptr_t transaction)
{
    if (type == dde::kXtypDisconnect) {
        if (TDdeClientConv* c = Find(conv))
            c->PartnerDisconnected();
        else
            for (TDdeClientConv* c : conversations_)
                if (conv && c->LateEndDisconnected(conv))
                    break;
    } else if (type == dde::kXtypXactComplete) {
        if (TDdeClientConv* c = Find(conv))
            c->TransactionComplete(static_cast<uint32_t>(transaction), data, item, format);
    }
    return nullptr;
}

} // namespace platform
