#pragma once
// The process's DDE manager: one DDEML instance for every conversation component, set up
// before any form and released after every form and component is gone. Its callback passes
// the library's notifications to the component whose conversation they concern.
#include <vector>

#include "platform/Component.h"
#include "platform/Ddeml.h"

namespace platform {

class TDdeClientConv;

class TDdeMgr : public TComponent {
public:
    static constexpr const char* kClassName = "TDdeMgr";
    // Sets the instance up and registers with the application object; raises EDdeError when
    // the library refuses.
    TDdeMgr(TComponent* owner, dde::Ddeml& ddeml);
    ~TDdeMgr() override;

    dde::Ddeml& Api() const { return ddeml_; }
    // 0 while a renewal has found the library refusing a fresh instance.
    dde::InstanceId Instance() const { return instance_; }

private:
    friend class TDdeClientConv;
    void Register(TDdeClientConv* conv) { conversations_.push_back(conv); }
    void Unregister(TDdeClientConv* conv);
    uint32_t Start();
    dde::HData Notify(uint32_t type, uint32_t format, dde::HConv conv, dde::Hsz item, dde::HData data,
                      uintptr_t transaction);
    TDdeClientConv* Find(dde::HConv conv) const;
    // A conversation that the library could not end stays in its instance: Wine keeps one that
    // the server ended (it posted WM_DDE_TERMINATE) and refuses every later connection of that
    // instance to the same service and topic, and no call but the instance's end forgets it.
    void ConversationNotEnded() { stale_ = true; }
    // Before a connection: the fresh instance that a conversation not ended asked for, once no
    // component has a conversation open or ending late (ending the instance would end those,
    // waiting for their stalled servers). Late ends whose server has ended the conversation
    // since are ended first. The components' string handles go with the old instance.
    void RenewIfStale();

    dde::Ddeml& ddeml_;
    dde::InstanceId instance_ = 0;
    bool stale_ = false;
    std::vector<TDdeClientConv*> conversations_;
};

} // namespace platform
