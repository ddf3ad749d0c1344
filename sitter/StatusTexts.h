#pragma once
// Every text the sitter shows, each set whole.
namespace sitter {

inline constexpr const char* kAttemptingToConnect = "Attempting to Connect...";
inline constexpr const char* kConnected = "Connected to Creatures";
inline constexpr const char* kNotConnected = "Not Connected";

inline constexpr const char* kInactive = "Nestwatch is Inactive";
inline constexpr const char* kActive = "Nestwatch is Active";
inline constexpr const char* kLostConnection = "Nestwatch Lost Connection";

inline constexpr const char* kStart = "Start";
inline constexpr const char* kStop = "Stop";

// The sit timer's Tag holds the sit request flag; only this value counts as set.
inline constexpr int kSitRequested = 1;
// The conversation's Tag is this while a sit cycle uses the conversation.
inline constexpr int kCycleRunning = 1;

} // namespace sitter
