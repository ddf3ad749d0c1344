// Pieces that BMP files and ICO images share: BITMAPINFOHEADER, RGBQUAD and bottom-up pixel rows.
#pragma once

#include "ByteWriter.h"
#include "Picture.h"

#include <cstdint>

namespace pixelart {

inline constexpr std::uint32_t infoHeaderSize = 40;

// Bytes in one stored row: rows are padded to a multiple of 4 bytes.
std::uint32_t rowStride(int width, int bitsPerPixel);

// heightField is the picture's height for a BMP and twice it for an icon image (XOR + AND).
void writeInfoHeader(ByteWriter& out, int width, int heightField, int bitsPerPixel,
                     std::uint32_t imageSize, std::uint32_t coloursUsed);

void writeRgbQuad(ByteWriter& out, Rgb colour);

// Writes the picture's rows bottom-up. For 1, 4 and 8 bits per pixel, valueOf(x, y) gives the
// pixel's palette index or mask bit, packed leftmost pixel in the highest bits; for 24 bits it
// is ignored and the pixel's colour is written as blue, green, red.
template <typename ValueOf>
void writeRows(ByteWriter& out, const Picture& picture, int bitsPerPixel, ValueOf valueOf) {
    const std::uint32_t stride = rowStride(picture.width, bitsPerPixel);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        if (bitsPerPixel == 24) {
            for (int x = 0; x < picture.width; ++x) {
                const Rgb colour = picture.colours[static_cast<std::size_t>(picture.at(x, y))];
                out.u8(colour.blue);
                out.u8(colour.green);
                out.u8(colour.red);
            }
        } else {
            const int perByte = 8 / bitsPerPixel;
            for (int x = 0; x < picture.width; x += perByte) {
                std::uint32_t byte = 0;
                for (int k = 0; k < perByte; ++k) {
                    const std::uint32_t value = x + k < picture.width ? valueOf(x + k, y) : 0;
                    byte = (byte << bitsPerPixel) | value;
                }
                out.u8(byte);
            }
        }
        out.zeros(stride - (out.size() - rowStart));
    }
}

}  // namespace pixelart
