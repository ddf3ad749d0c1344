#pragma once
// Whether some program in this window station serves a DDE service and topic: a test checks
// that no server but its own stand-in answers to the game's name.
#include <string>

namespace e2e {

bool ddeServerAnswers(const std::string& service, const std::string& topic);

} // namespace e2e
