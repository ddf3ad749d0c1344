#pragma once
// The platform's failure classes. Handlers of the program catch none of them; the platform
// catches them around every handler and shows them.
#include <string>

namespace platform {

class Exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    virtual ~Exception() = default;
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// A silent failure: it ends a handler but shows nothing.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// The system has no resource left, for instance no timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// An operation was asked of an object in a state that does not allow it.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A stored layout could not be read or names something unknown.
class ELayoutError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kNoTimersMessage = "Not enough timers available";

} // namespace platform
