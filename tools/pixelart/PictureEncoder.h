// Turns a checked picture into the bytes of its file: a BMP or an ICO.
#pragma once

#include "Picture.h"

#include <cstdint>
#include <vector>

namespace pixelart {

std::vector<std::uint8_t> encodePicture(const Picture& picture);

}  // namespace pixelart
