#pragma once
// The thread's Win32 messages, dispatched while a test waits: DDEML delivers its
// notifications through them.
#include <functional>

#include "platform/testing/VirtualWindowSystem.h"

namespace ddelink_e2e {

// Dispatches messages until done() holds or timeoutMs have passed; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs);
// Dispatches messages for ms milliseconds.
void PumpFor(unsigned ms);

// The virtual window system, but for its loop: a loop the platform runs (the game link's wait
// for a request) dispatches the thread's Win32 messages, and the virtual clock follows the
// real one, so its timers (the request's deadline) come on time.
class PumpingWindowSystem : public platform::testing::VirtualWindowSystem {
public:
    bool RunLoop(const std::function<bool()>& done) override;
};

} // namespace ddelink_e2e
