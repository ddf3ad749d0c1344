#pragma once
// The test program's array new, which fails on demand as a full heap would.
#include <cstddef>

namespace gamelink_test {

// The next array allocation of exactly `bytes` bytes raises std::bad_alloc.
void FailNextArrayNewOf(std::size_t bytes);

} // namespace gamelink_test
