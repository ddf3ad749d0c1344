/*
 * Ties the fake DDEML's waits and notifications to the virtual clock, then starts the application
 * object and its DDE manager on both backends.
 */
#include "platform/testing/TestPlatform.h"

#include "platform/DdeMgr.h"

namespace platform::testing {

TestPlatform::TestPlatform(int showCmd)
{
    ws.layoutDir = NESTWATCH_LAYOUT_DIR;
    dde.post = [this](std::function<void()> fn) { ws.Post(std::move(fn)); };
    dde.postAfter = [this](unsigned ms, std::function<void()> fn) { ws.After(ms, std::move(fn)); };
    dde.onWait = [this](unsigned ms) { ws.AdvanceWithoutDispatch(ms); };
    dde.clock = [this] { return ws.Now(); };
    app_.emplace(ws, showCmd);
    try {
        new TDdeMgr(Application, dde);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the exit sequence has to
        // run here.
        Exit();
        throw;
    }
}

TestPlatform::~TestPlatform()
{
    Exit();
}

void TestPlatform::Exit()
{
    app_->End();
}

} // namespace platform::testing
