#pragma once
// One owner for each DDEML handle: string handles, data handles, conversations and data
// accesses are released once, by the object that holds them, on every path.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Ddeml.h"

namespace platform::dde {

template <class Policy>
class Owned {
public:
    using Handle = typename Policy::Handle;

    Owned() = default;
    Owned(Policy policy, Handle handle) : policy_(policy), handle_(handle) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : policy_(other.policy_), handle_(std::exchange(other.handle_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept
    {
        if (this != &other) {
            reset();
            policy_ = other.policy_;
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives the handle up without releasing it (the library has taken it over, or it has
    // already ended).
    Handle release() { return std::exchange(handle_, nullptr); }
    void reset()
    {
        if (handle_)
            policy_.Free(std::exchange(handle_, nullptr));
    }

private:
    Policy policy_{};
    Handle handle_ = nullptr;
};

struct StringPolicy {
    using Handle = Hsz;
    Ddeml* api = nullptr;
    InstanceId instance = 0;
    void Free(Hsz h) const { api->FreeStringHandle(instance, h); }
};
struct DataPolicy {
    using Handle = HData;
    Ddeml* api = nullptr;
    void Free(HData h) const { api->FreeDataHandle(h); }
};
struct ConversationPolicy {
    using Handle = HConv;
    Ddeml* api = nullptr;
    void Free(HConv h) const { api->Disconnect(h); }
};

using StringHandle = Owned<StringPolicy>;
using DataHandle = Owned<DataPolicy>;
using Conversation = Owned<ConversationPolicy>;

// A string handle of the text in the ANSI code page; empty when the library gave none.
inline StringHandle MakeStringHandle(Ddeml& api, InstanceId instance, const std::string& text)
{
    return StringHandle({&api, instance}, api.CreateStringHandle(instance, text.c_str(), kCpWinAnsi));
}

// Access to the bytes of a data handle, ended when the object goes.
class DataAccess {
public:
    DataAccess(Ddeml& api, HData data) : api_(api), data_(data), bytes_(api.AccessData(data, &size_)) {}
    ~DataAccess()
    {
        if (bytes_)
            api_.UnaccessData(data_);
    }
    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;

    const uint8_t* Bytes() const { return bytes_; }
    uint32_t Size() const { return size_; }

private:
    Ddeml& api_;
    HData data_;
    uint32_t size_ = 0;
    uint8_t* bytes_;
};

} // namespace platform::dde
