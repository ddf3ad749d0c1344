#pragma once
// What the platform sets up before a program's entry routine runs, on the test backends:
// the virtual window system, the fake DDEML, the application object and its DDE manager.
#include <memory>
#include <optional>

#include "platform/Application.h"
#include "platform/ApplicationObject.h"
#include "platform/testing/FakeDdeml.h"
#include "platform/testing/VirtualWindowSystem.h"

namespace platform::testing {

class TestPlatform {
public:
    // The DDE manager is the application's first component, so it is destroyed last. The
    // fake's notifications arrive through ws.Post; a blocking request lets time pass without
    // dispatching, as Wine's DDEML does (set dde.onWait to ws.Advance for Windows' way).
    explicit TestPlatform(int showCmd = kSwShowNormal);
    // The exit sequence, as at the end of a program.
    ~TestPlatform();

    VirtualWindowSystem ws;
    FakeDdeml dde;
    // Destroys the application object now, as the program's exit does; later calls, and one
    // made while it runs, do nothing.
    void Exit();

private:
    std::optional<ApplicationObject> app_;
};

} // namespace platform::testing
