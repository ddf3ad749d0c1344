#pragma once
// The bounds and captions a stored layout gives its controls, read from the file the program
// is built with.
#include <map>
#include <string>

#include "tests/e2e/driver/WindowQuery.h"

namespace e2e {

struct StoredControl {
    Bounds bounds;
    std::string caption;
};

// Controls by name; throws DriverError when the file cannot be read.
std::map<std::string, StoredControl> readLayout(const std::string& path);

} // namespace e2e
