// Reads and checks the text form of a picture (the format is described in resources/pixels/README.md).
#pragma once

#include "Picture.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace pixelart {

// A pixel text that cannot be turned into its picture; what() names the source and line.
class PixelTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// sourceName is used in error messages only.
Picture parsePixelText(std::string_view text, std::string_view sourceName);

}  // namespace pixelart
