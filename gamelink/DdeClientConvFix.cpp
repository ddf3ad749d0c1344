#include "gamelink/DdeClientConvFix.h"

#include <cstring>

#include "platform/DdeHandles.h"

namespace dde = platform::dde;

char* TDdeClientConvFix::RequestData(std::string item)
{
    if (!Conv() || Waiting())
        return nullptr;
    char* result = nullptr;
    try {
        dde::Ddeml& api = Api();
        dde::HData reply = nullptr;
        {
            const dde::StringHandle itemHandle = dde::MakeStringHandle(api, Instance(), item);
            if (!itemHandle)
                return nullptr;
            reply = TransactWaiting(itemHandle.Get(), dde::kXtypRequest, kRequestTimeoutMs);
        } // the item's handle goes at once, whatever came back
        const dde::DataHandle data({&api}, reply);
        if (!data)
            return nullptr;
        const dde::DataAccess access(api, data.Get());
        if (access.Bytes()) {
            try {
                result = new char[static_cast<size_t>(access.Size()) + 1];
                std::memcpy(result, access.Bytes(), access.Size());
                result[access.Size()] = '\0';
            } catch (...) {
                result = nullptr; // no buffer: no reply
            }
        }
    } catch (...) {
        // Nothing raised here reaches the caller; the handles have gone with their owners.
    }
    return result;
}
