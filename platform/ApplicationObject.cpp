/*
 * Creates the global Application and destroys it once, clearing the pointer only after its
 * destructor has returned.
 */
#include "platform/ApplicationObject.h"

#include "platform/Application.h"

namespace platform {

ApplicationObject::ApplicationObject(WindowSystem& ws, int showCmd)
{
    Application = new TApplication(ws, showCmd);
}

void ApplicationObject::End()
{
    if (ending_)
        return;
    ending_ = true;
    delete Application;
    Application = nullptr;
}

} // namespace platform
