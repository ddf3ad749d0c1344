#include "BitmapLayout.h"

namespace pixelart {

std::uint32_t rowStride(int width, int bitsPerPixel) {
    const std::uint32_t bits = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bitsPerPixel);
    return (bits + 31) / 32 * 4;
}

void writeInfoHeader(ByteWriter& out, int width, int heightField, int bitsPerPixel,
                     std::uint32_t imageSize, std::uint32_t coloursUsed) {
    out.u32(infoHeaderSize);
    out.i32(width);
    out.i32(heightField);  // positive: rows are stored bottom-up
    out.u16(1);            // planes
    out.u16(static_cast<std::uint32_t>(bitsPerPixel));
    out.u32(0);  // BI_RGB, uncompressed
    out.u32(imageSize);
    out.i32(0);  // horizontal resolution: unspecified
    out.i32(0);  // vertical resolution: unspecified
    out.u32(coloursUsed);
    out.u32(0);  // all colours are important
}

void writeRgbQuad(ByteWriter& out, Rgb colour) {
    out.u8(colour.blue);
    out.u8(colour.green);
    out.u8(colour.red);
    out.u8(0);
}

}  // namespace pixelart
