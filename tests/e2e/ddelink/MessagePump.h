#pragma once
// The thread's Win32 messages, dispatched while a test waits: DDEML delivers its
// notifications through them.
#include <functional>

namespace ddelink_e2e {

// Dispatches messages until done() holds or timeoutMs have passed; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs);
// Dispatches messages for ms milliseconds.
void PumpFor(unsigned ms);

} // namespace ddelink_e2e
