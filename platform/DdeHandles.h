#pragma once
// The owners of the DDEML handles (platform/Owned.h): string handles, data handles,
// conversations and data accesses are released once, by the object that holds them, on
// every path.
#include <cstdint>
#include <string>

#include "platform/Ddeml.h"
#include "platform/Owned.h"

namespace platform::dde {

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
