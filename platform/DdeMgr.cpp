#include "platform/DdeMgr.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/DdeClientConv.h"
#include "platform/DdeError.h"

namespace platform {

TDdeMgr::TDdeMgr(TComponent* owner, dde::Ddeml& ddeml) : TComponent(owner), ddeml_(ddeml)
{
    // No name service is registered: the process serves nothing, and the callback refuses
    // every connection that reaches it.
    const uint32_t result = ddeml_.Initialize(
        instance_,
        [this](uint32_t type, uint32_t, dde::HConv conv, dde::Hsz, dde::Hsz, dde::HData, uintptr_t, uintptr_t) {
            return Notify(type, conv);
        },
        0);
    if (result != dde::kDmlErrNoError)
        throw EDdeError(DdeErrorMessage(result));
    if (Application)
        Application->SetDdeMgr(this);
}

TDdeMgr::~TDdeMgr()
{
    // Components normally go before the manager; one that is still here loses its link now,
    // while the instance still exists.
    while (!conversations_.empty())
        conversations_.back()->Detach();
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

dde::HData TDdeMgr::Notify(uint32_t type, dde::HConv conv)
{
    if (type == dde::kXtypDisconnect) {
        if (TDdeClientConv* c = Find(conv))
            c->PartnerDisconnected();
    } else if (type == dde::kXtypXactComplete) {
        if (TDdeClientConv* c = Find(conv))
            c->TransactionComplete();
    }
    return nullptr;
}

} // namespace platform
