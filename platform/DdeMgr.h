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
    dde::InstanceId Instance() const { return instance_; }

private:
    friend class TDdeClientConv;
    void Register(TDdeClientConv* conv) { conversations_.push_back(conv); }
    void Unregister(TDdeClientConv* conv);
    dde::HData Notify(uint32_t type, dde::HConv conv);
    TDdeClientConv* Find(dde::HConv conv) const;

    dde::Ddeml& ddeml_;
    dde::InstanceId instance_ = 0;
    std::vector<TDdeClientConv*> conversations_;
};

} // namespace platform
