#pragma once
// What the library says of a conversation, read in one place.
#include "platform/Ddeml.h"

namespace platform::dde {

enum class ConvState {
    gone,      // the library has forgotten it: the handle is dead
    connected,
    ended,     // by the server; Wine keeps it, answering nothing but its information
};

inline ConvState StateOf(Ddeml& api, HConv conv)
{
    ConvInfo info;
    if (api.QueryConvInfo(conv, kQidSync, info) == 0)
        return ConvState::gone;
    return (info.wStatus & kStConnected) != 0 ? ConvState::connected : ConvState::ended;
}

} // namespace platform::dde
