// Reads BMP and ICO files back for the picture tests. Written apart from the generator's encoder
// so that a layout fault in one is not mirrored by the other; any layout field it does not
// expect is an error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace picturetest {

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
    friend auto operator<=>(const Colour&, const Colour&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Colour& c) {
        return out << '(' << c.red << ", " << c.green << ", " << c.blue << ')';
    }
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<Colour> palette;    // empty for 24 bits per pixel
    std::vector<Colour> pixels;     // row-major, top row first
    std::vector<bool> transparent;  // icons: the AND mask, top row first

    Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    Colour bottomLeft() const { return at(0, height - 1); }
};

std::vector<std::uint8_t> readFile(const std::string& path);

// Both throw std::runtime_error naming the field that is out of place.
DecodedPicture decodeBmp(const std::vector<std::uint8_t>& bytes);
DecodedPicture decodeIco(const std::vector<std::uint8_t>& bytes);

}  // namespace picturetest
