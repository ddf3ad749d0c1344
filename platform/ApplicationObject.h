#pragma once
// The process's application object, owned from before the entry routine to after it; its end
// is the exit sequence: windows hidden, forms and components destroyed newest first, the DDE
// manager, made first, last.
#include "platform/WindowSystem.h"

namespace platform {

class ApplicationObject {
public:
    ApplicationObject(WindowSystem& ws, int showCmd);
    ~ApplicationObject() { End(); }
    ApplicationObject(const ApplicationObject&) = delete;
    ApplicationObject& operator=(const ApplicationObject&) = delete;

    // Destroys the application object, once. An end asked for while it is under way (a log-off
    // whose notice is handled in a wait of the teardown) does nothing: until the object is gone,
    // Application stays what the teardown expects.
    void End();

private:
    bool ending_ = false;
};

} // namespace platform
