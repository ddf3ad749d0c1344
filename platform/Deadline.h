#pragma once
// A time limit for a wait that runs the window system's loop: it has passed once its time is
// up, and its timer goes with it.
#include "platform/WindowSystem.h"

namespace platform {

class Deadline {
public:
    Deadline(WindowSystem& ws, unsigned ms) : ws_(ws), id_(ws.StartTimer(ms, [this] { passed_ = true; })) {}
    ~Deadline()
    {
        if (id_)
            ws_.StopTimer(id_);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // False where the system had no timer to give.
    bool Started() const { return id_ != 0; }
    bool Passed() const { return passed_; }

private:
    WindowSystem& ws_;
    bool passed_ = false;
    TimerId id_;
};

} // namespace platform
