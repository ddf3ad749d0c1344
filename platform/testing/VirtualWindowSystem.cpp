/*
 * Runs timers, posted messages and scripted actions on a simulated clock. Timers and actions share
 * one sequence counter, so RunNext can pick a single next event; Advance and RunLoop both drive
 * it, also when nested inside an event. Windows register themselves on construction and leave on
 * destruction, when their last visibility is recorded. Showing or hiding a form and closing a
 * message box move the activation along a list of forms ordered by last use.
 */
#include "platform/testing/VirtualWindowSystem.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/Form.h"

namespace platform::testing {

VirtualWindowSystem::VirtualWindowSystem() = default;

VirtualWindowSystem::~VirtualWindowSystem()
{
    for (auto* w : windows_)
        w->form = nullptr, w->control = nullptr;
}

void VirtualWindowSystem::At(uint64_t time, std::function<void()> action)
{
    // A time already past becomes now, so a late action cannot overtake what is already scheduled
    // for this moment.
    actions_.push_back({std::max(time, now_), seq_++, std::move(action)});
}

bool VirtualWindowSystem::RunNext(uint64_t limit)
{
    // The earliest due event; among equals the one scheduled first.
    const Timer* bestTimer = nullptr;
    TimerId bestId = 0;
    for (const auto& [id, t] : timers_)
        if (!bestTimer || t.due < bestTimer->due || (t.due == bestTimer->due && t.seq < bestTimer->seq))
            bestTimer = &t, bestId = id;
    auto bestAction = actions_.end();
    for (auto it = actions_.begin(); it != actions_.end(); ++it)
        if (bestAction == actions_.end() || it->due < bestAction->due ||
            (it->due == bestAction->due && it->seq < bestAction->seq))
            bestAction = it;

    const bool timerFirst =
        bestTimer && (bestAction == actions_.end() || bestTimer->due < bestAction->due ||
                      (bestTimer->due == bestAction->due && bestTimer->seq < bestAction->seq));
    if (timerFirst) {
        if (bestTimer->due > limit)
            return false;
        Timer& t = timers_.at(bestId);
        now_ = std::max(now_, t.due);
        // The next due time counts from now, so ticks missed while the clock moved without
        // dispatching collapse into one: with interval 100 and due 100, a tick run at 350 is next
        // due at 450, not 200.
        t.due = now_ + t.interval;
        // A fresh number puts the timer behind events already scheduled for the same due time.
        t.seq = seq_++;
        std::function<void()> tick = t.onTick; // the tick may stop the timer
        tick();
        return true;
    }
    if (bestAction == actions_.end() || bestAction->due > limit)
        return false;
    now_ = std::max(now_, bestAction->due);
    // Taken out and erased before it runs, because the action may schedule others and so
    // invalidate the iterator.
    std::function<void()> fn = std::move(bestAction->fn);
    actions_.erase(bestAction);
    fn();
    return true;
}

void VirtualWindowSystem::Advance(uint64_t ms)
{
    const uint64_t until = now_ + ms;
    while (!quitPending_ && RunNext(until)) {
    }
    // An event can itself move the clock beyond the target, as a blocking wait does; the maximum
    // keeps time from going back. A pending quit stops the events but not the clock.
    now_ = std::max(now_, until);
}

bool VirtualWindowSystem::RunLoop(const std::function<bool()>& done)
{
    for (;;) {
        // Checked before the quit, so a nested loop that is finished leaves the quit pending for
        // the loop around it.
        if (done())
            return false;
        if (quitPending_) {
            quitPending_ = false;
            return true;
        }
        if (!RunNext(UINT64_MAX))
            throw std::logic_error("the message loop would wait forever: nothing is scheduled");
    }
}

TimerId VirtualWindowSystem::StartTimer(unsigned intervalMs, std::function<void()> onTick)
{
    // Zero reports failure and cannot be mistaken for a timer, since ids start at 1.
    if (timersLeft == 0)
        return 0;
    if (timersLeft > 0)
        --timersLeft;
    const TimerId id = nextTimerId_++;
    timers_[id] = {intervalMs, now_ + intervalMs, seq_++, std::move(onTick)};
    return id;
}

void VirtualWindowSystem::StopTimer(TimerId id)
{
    timers_.erase(id);
}

uint64_t VirtualWindowSystem::TimerDue(TimerId id) const
{
    return timers_.at(id).due;
}

int VirtualWindowSystem::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    messageBoxes.push_back({text, caption, flags, now_});
    // The box is the active window while it is open; as it closes, the activation goes on by
    // the system's rule, before the program has enabled its windows again.
    active_ = nullptr;
    const int result = onMessageBox ? onMessageBox(messageBoxes.back()) : 1;
    PassActivationOn(nullptr);
    return result;
}

void VirtualWindowSystem::RestoreApplication()
{
    // Cleared before the call, so the application no longer counts as minimized while the callback
    // runs, and a callback that minimizes again keeps its new handler.
    auto restore = std::move(onRestore_);
    onRestore_ = nullptr;
    if (restore)
        restore();
}

std::string VirtualWindowSystem::LoadLayout(const std::string& formName) const
{
    auto it = layouts.find(formName);
    if (it != layouts.end())
        return it->second;
    std::ifstream in(layoutDir + "/" + formName + ".layout", std::ios::binary);
    if (!in)
        throw ELayoutError("The layout of " + formName + " cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::unique_ptr<NativeWindow> VirtualWindowSystem::CreateFormWindow(TForm& form)
{
    return std::make_unique<VirtualWindow>(*this, &form, nullptr);
}

std::unique_ptr<NativeWindow> VirtualWindowSystem::Control(TControl& control, TForm& parent)
{
    auto window = std::make_unique<VirtualWindow>(*this, &parent, &control);
    window->parent_ = dynamic_cast<VirtualWindow*>(parent.Native());
    return window;
}

void VirtualWindowSystem::Unregister(VirtualWindow* w)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (w->control) {
        // parent_ is null when the form's window went first; the control then counts as not shown,
        // whatever its own visibility.
        const bool formShown = w->parent_ && w->parent_->state != ShowState::Hidden;
        destroyed.push_back({w->control->Name(), false, formShown && w->control->Visible()});
        return;
    }
    if (w->form) {
        destroyed.push_back({w->form->Name(), true, w->state != ShowState::Hidden});
        // The real windows of its controls would be gone now, their objects left holding them.
        for (VirtualWindow* child : windows_) {
            if (child->parent_ != w)
                continue;
            errors.push_back("The window of " + child->control->Name() + " outlived its form's");
            child->parent_ = nullptr;
        }
    }
    // PassActivationOn dereferences the forms in this list, so none may stay in it past its
    // window.
    activations_.erase(std::remove(activations_.begin(), activations_.end(), w->form), activations_.end());
    if (active_ == w->form)
        active_ = nullptr;
}

void VirtualWindowSystem::MakeActive(TForm* form)
{
    // Removed first so that a form is listed once, at the place of its latest activation.
    activations_.erase(std::remove(activations_.begin(), activations_.end(), form), activations_.end());
    activations_.push_back(form);
    active_ = form;
}

void VirtualWindowSystem::PassActivationOn(const TForm* leaving)
{
    active_ = nullptr;
    for (auto it = activations_.rbegin(); it != activations_.rend(); ++it) {
        TForm* form = *it;
        if (form == leaving || !form->Enabled())
            continue;
        const auto* window = dynamic_cast<const VirtualWindow*>(form->Native());
        if (window && window->state != ShowState::Hidden && window->state != ShowState::Minimized) {
            // MakeActive reorders the list being walked, so the walk must end here.
            MakeActive(form);
            return;
        }
    }
    ++activationsLost;
}

VirtualWindow::VirtualWindow(VirtualWindowSystem& ws, TForm* f, TControl* c) : form(f), control(c), ws_(ws)
{
    ws_.windows_.push_back(this);
}

VirtualWindow::~VirtualWindow()
{
    ws_.Unregister(this);
}

void VirtualWindow::Show(ShowState s)
{
    state = s;
    if (s == ShowState::Hidden) {
        if (ws_.active_ == form)
            ws_.PassActivationOn(form);
        return;
    }
    ++shows;
    if (s != ShowState::Minimized)
        ws_.MakeActive(form);
}

TSize VirtualWindow::OuterSize() const
{
    if (!form)
        return {};
    // With the default frame of 6 by 25, a client area of 300 by 200 gives 306 by 225.
    return {form->ClientWidth() + ws_.frame.Width, form->ClientHeight() + ws_.frame.Height};
}

void VirtualWindow::Activate()
{
    if (form && !control)
        ws_.MakeActive(form);
}

} // namespace platform::testing
