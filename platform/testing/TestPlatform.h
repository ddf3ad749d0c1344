#pragma once
// What the platform sets up before a program's entry routine runs, on the test backends:
// the virtual window system and the application object.
#include <memory>

#include "platform/Application.h"
#include "platform/testing/VirtualWindowSystem.h"

namespace platform::testing {

class TestPlatform {
public:
    explicit TestPlatform(int showCmd = kSwShowNormal);
    // The exit sequence, as at the end of a program.
    ~TestPlatform();

    VirtualWindowSystem ws;
    // Destroys the application object now; later calls do nothing.
    void Exit();
};

} // namespace platform::testing
