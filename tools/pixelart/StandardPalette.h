// The 16 colours of a 4-bit Windows bitmap, in palette order.
#pragma once

#include "Picture.h"

#include <array>
#include <optional>

namespace pixelart {

inline constexpr std::array<Rgb, 16> standardPalette{{
    {0, 0, 0},        // black
    {128, 0, 0},      // maroon
    {0, 128, 0},      // green
    {128, 128, 0},    // olive
    {0, 0, 128},      // navy
    {128, 0, 128},    // purple
    {0, 128, 128},    // teal
    {192, 192, 192},  // silver
    {128, 128, 128},  // grey
    {255, 0, 0},      // red
    {0, 255, 0},      // lime
    {255, 255, 0},    // yellow
    {0, 0, 255},      // blue
    {255, 0, 255},    // fuchsia
    {0, 255, 255},    // aqua
    {255, 255, 255},  // white
}};

inline std::optional<int> standardPaletteIndex(Rgb colour) {
    for (std::size_t i = 0; i < standardPalette.size(); ++i) {
        if (standardPalette[i] == colour) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace pixelart
