#pragma once
// A section of the program's own image, found by its name in the image's headers: reads only
// the headers, so it is safe before the runtime has started.
#include <cstdint>

namespace platform::win32 {

struct ImageSection {
    std::uint8_t* begin = nullptr; // null: the image has no such section
    std::uint32_t size = 0;        // as loaded
};

// The first section of the image at imageBase whose name is name (the eight bytes the header
// holds, unused ones zero).
ImageSection FindImageSection(const void* imageBase, const char (&name)[8]);

} // namespace platform::win32
