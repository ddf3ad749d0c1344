#include "platform/testing/TestPlatform.h"

namespace platform::testing {

TestPlatform::TestPlatform(int showCmd)
{
    ws.layoutDir = NESTWATCH_LAYOUT_DIR;
    Application = new TApplication(ws, showCmd);
}

TestPlatform::~TestPlatform()
{
    Exit();
}

void TestPlatform::Exit()
{
    delete Application;
    Application = nullptr;
}

} // namespace platform::testing
