#pragma once
// The one owner of a system handle: it frees the handle once, when it goes or is given
// another. The policy names the kind of handle and frees one (Free), and may carry what the
// freeing needs (the library and instance of a DDE string, the device context of a selection).
#include <utility>

namespace platform {

template <class Policy>
class Owned {
public:
    using Handle = typename Policy::Handle;

    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    Owned(Policy policy, Handle handle) : policy_(std::move(policy)), handle_(handle) {}
    ~Owned() { Reset(); }
    Owned(Owned&& other) noexcept : policy_(other.policy_), handle_(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            Reset(other.Release());
            policy_ = other.policy_;
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    // Gives the handle up without freeing it (another owner has taken it over, or it has
    // already ended).
    Handle Release() { return std::exchange(handle_, Handle{}); }
    void Reset(Handle handle = Handle{})
    {
        if (const Handle old = std::exchange(handle_, handle); old != Handle{})
            policy_.Free(old);
    }

private:
    [[no_unique_address]] Policy policy_{};
    Handle handle_{};
};

} // namespace platform
