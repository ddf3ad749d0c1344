#pragma once
// A periodic timer whose ticks arrive through the message loop.
#include "platform/Component.h"
#include "platform/WindowSystem.h"

namespace platform {

class TTimer : public TComponent {
public:
    static constexpr const char* kClassName = "TTimer";
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    // Switching on starts a fresh countdown of the full interval; switching off ends it.
    // Setting the value it already has does nothing.
    void SetEnabled(bool enabled);

    unsigned Interval() const { return interval_; }
    // A new interval restarts the countdown when on and is only stored when off.
    void SetInterval(unsigned intervalMs);

    const TNotifyEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent handler);

    void ReadProperty(const LayoutProperty& p, const HandlerResolver& handlers) override;

    // Whether a countdown is running right now, and the window system's id of it.
    bool Counting() const { return id_ != 0; }
    TimerId Handle() const { return id_; }

private:
    void UpdateTimer();
    void Tick();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    TimerId id_ = 0;
};

} // namespace platform
