#pragma once
// Time for the driver: deadlines on a steady clock, and wall-clock stamps comparable with the
// stand-in's log.
#include <chrono>
#include <cstdint>
#include <functional>

namespace e2e {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Milliseconds since 1970-01-01 UTC, from the clock the stand-in stamps its log lines with.
std::int64_t epochMs();

// Polls done() until it holds or timeout has passed; true if it held. A read that fails
// because the target did not answer in time (NoAnswer) counts as "not yet".
bool waitUntil(const std::function<bool()>& done, Ms timeout, Ms every = Ms(50));

void sleepFor(Ms duration);

} // namespace e2e
