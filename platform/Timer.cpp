#include "platform/Timer.h"

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Layout.h"

namespace platform {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer()
{
    enabled_ = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned intervalMs)
{
    if (intervalMs == interval_)
        return;
    interval_ = intervalMs;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TTimer::ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers)
{
    if (p.name == "Enabled")
        SetEnabled(p.value.AsBool());
    else if (p.name == "Interval")
        SetInterval(static_cast<unsigned>(p.value.AsNumber()));
    else if (p.name == "OnTimer")
        SetOnTimer(handlers(p.value));
    else
        TComponent::ReadProperty(p, handlers);
}

// Like the system's own timers, a timer counts only while it is on, has a non-zero
// interval and a handler to call.
void TTimer::UpdateTimer()
{
    WindowSystem& ws = Application->WindowSystem();
    if (id_ != 0) {
        ws.StopTimer(id_);
        id_ = 0;
    }
    if (enabled_ && interval_ != 0 && onTimer_) {
        id_ = ws.StartTimer(interval_, [this] { Tick(); });
        if (id_ == 0)
            throw EOutOfResources(kNoTimersMessage);
    }
}

void TTimer::Tick()
{
    // Copy the handler: it may replace itself or destroy nothing else we hold.
    TNotifyEvent handler = onTimer_;
    Application->Guard(this, [&] { handler(this); });
}

} // namespace platform
