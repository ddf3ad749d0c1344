#pragma once
// The conversation through which the program talks to the game: the platform's client
// conversation, plus a request that hands back an owned copy of the reply.
#include <string>

#include "platform/DdeClientConv.h"

class TDdeClientConvFix : public platform::TDdeClientConv {
public:
    static constexpr const char* kClassName = "TDdeClientConvFix";
    explicit TDdeClientConvFix(platform::TComponent* owner) : TDdeClientConv(owner) {}

    // Requests the item and waits at most 10 000 ms. Returns the reply's bytes, NUL bytes
    // inside included, followed by one NUL, in a buffer made with new[] that the caller frees
    // with delete[]; null when no reply came. Never raises.
    char* RequestData(std::string item);

    static constexpr unsigned kRequestTimeoutMs = 10000;
};
