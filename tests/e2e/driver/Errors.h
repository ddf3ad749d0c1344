#pragma once
// Failures the driver reports.
#include <stdexcept>
#include <string>

namespace e2e {

// A call into the OS failed; the message names the call and the system's error code.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The target window did not answer a message within the driver's time-out.
class NoAnswer : public DriverError {
public:
    using DriverError::DriverError;
};

// "what failed (error N)" with the thread's last error.
std::string lastErrorText(const std::string& what);

} // namespace e2e
