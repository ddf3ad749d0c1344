#pragma once
// The DDEML seam on the system's DDE Management Library (USER32) and WinExec (KERNEL32).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Ddeml.h"
#include "platform/win32/SystemCallbacks.h"

namespace platform::win32 {

// One per process: the library's callback reaches the instance that set it up. A failure in
// the callback is kept in `failures` for the loop (the window system's).
class Win32Ddeml : public dde::Ddeml {
public:
    explicit Win32Ddeml(DeferredFailure& failures) : failures_(failures) {}
    ~Win32Ddeml() override;
    Win32Ddeml(const Win32Ddeml&) = delete;
    Win32Ddeml& operator=(const Win32Ddeml&) = delete;

    uint32_t Initialize(dde::InstanceId& instance, dde::Callback callback, uint32_t afCmd) override;
    bool Uninitialize(dde::InstanceId instance) override;
    dde::HConv Connect(dde::InstanceId instance, dde::Hsz service, dde::Hsz topic,
                       const dde::ConvContext* context) override;
    bool Disconnect(dde::HConv conv) override;
    bool EndWithoutWaiting(dde::HConv conv) override;
    uint32_t QueryConvInfo(dde::HConv conv, uint32_t transaction, dde::ConvInfo& info) override;
    dde::Hsz CreateStringHandle(dde::InstanceId instance, const char* text, int codePage) override;
    bool FreeStringHandle(dde::InstanceId instance, dde::Hsz hsz) override;
    dde::HData CreateDataHandle(dde::InstanceId instance, const void* source, uint32_t size, uint32_t offset,
                                dde::Hsz item, uint32_t format, uint32_t flags) override;
    uint8_t* AccessData(dde::HData data, uint32_t* size) override;
    bool UnaccessData(dde::HData data) override;
    bool FreeDataHandle(dde::HData data) override;
    dde::HData ClientTransaction(dde::HData data, dde::HConv conv, dde::Hsz item, uint32_t format, uint32_t type,
                                 uint32_t timeout, uint32_t* result) override;
    bool AbandonTransaction(dde::InstanceId instance, dde::HConv conv, uint32_t transaction) override;
    bool PingPartner(dde::HConv conv, std::function<void()> answered) override;
    uint32_t WinExec(const char* commandLine, unsigned show) override;

private:
    friend struct Win32DdemlCallback;
    dde::HData Deliver(uint32_t type, uint32_t format, dde::HConv conv, dde::Hsz hsz1, dde::Hsz hsz2,
                       dde::HData data, uintptr_t data1, uintptr_t data2);
    void Answered(uintptr_t ping);

    DeferredFailure& failures_;
    dde::Callback callback_;
    dde::InstanceId instance_ = 0;
    // The windows of conversations that Disconnect could not end, which the library keeps
    // until its instance ends and leaves behind then.
    std::vector<void*> lingering_;
    // A conversation's end was posted, the rest of it left to the process's end.
    bool leftToProcessEnd_ = false;
    // The pings sent and not answered yet, by number: a list, not a tree, as the runtime's tree
    // code needs a P6 CPU and there is at most one ping a probe.
    std::vector<std::pair<uintptr_t, std::function<void()>>> pings_;
    uintptr_t nextPing_ = 1;
};

} // namespace platform::win32
