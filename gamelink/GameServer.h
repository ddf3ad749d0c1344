#pragma once
// The names under which the game's DDE server is reached.
namespace gamelink {

inline constexpr const char* kService = "Vivarium";
inline constexpr const char* kTopic = "Macro";
// The item of both the poke and the request.
inline constexpr const char* kItem = "Macro";

} // namespace gamelink
