// A picture as read from its pixel text: the format to write, the colours and the pixels.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace pixelart {

enum class PictureFormat {
    Ico4,   // icon: one image, 16 standard colours, AND mask for transparency
    Bmp8,   // bitmap: 8 bits per pixel, 256-entry palette
    Bmp24,  // bitmap: 24 bits per pixel, no palette
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

struct Picture {
    // Pixel value of an icon pixel that the AND mask leaves transparent.
    static constexpr int transparent = -1;

    PictureFormat format = PictureFormat::Bmp24;
    int width = 0;
    int height = 0;
    // In the order of the legend; for an 8-bit bitmap this is the palette order.
    std::vector<Rgb> colours;
    // Row-major, top row first: an index into colours, or transparent.
    std::vector<int> pixels;

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace pixelart
