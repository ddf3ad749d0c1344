/*
 * Lays out a picture as a complete BMP or single-image ICO in memory. The headers come first and
 * hold sizes and offsets, and ByteWriter only appends, so each encoder works these out before it
 * writes a byte. Nothing is checked here: pixel indexes, sides and icon colours must already be
 * valid, as parsePixelText leaves them.
 */
#include "PictureEncoder.h"

#include "BitmapLayout.h"
#include "StandardPalette.h"

namespace pixelart {
namespace {

// These sizes must match the fields written below, because the stored offsets are computed from
// them: 2 + 4 + 4 + 4 = 14 here.
constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t iconDirSize = 6;
constexpr std::uint32_t iconDirEntrySize = 16;

std::vector<std::uint8_t> encodeBmp(const Picture& picture, int bitsPerPixel) {
    const std::uint32_t paletteEntries = bitsPerPixel == 8 ? 256 : 0;
    const std::uint32_t imageSize = rowStride(picture.width, bitsPerPixel) * static_cast<std::uint32_t>(picture.height);
    // 14 + 40 + 256 * 4 = 1078 for 8 bits, and 14 + 40 = 54 for 24 bits, which has no palette.
    const std::uint32_t pixelOffset = fileHeaderSize + infoHeaderSize + paletteEntries * 4;

    ByteWriter out;
    out.u8('B');
    out.u8('M');
    out.u32(pixelOffset + imageSize);
    out.u32(0);  // two reserved words
    out.u32(pixelOffset);
    writeInfoHeader(out, picture.width, picture.height, bitsPerPixel, imageSize, paletteEntries);
    for (std::uint32_t i = 0; i < paletteEntries; ++i) {
        // Unused entries are filled with black, so the palette keeps the full length that
        // pixelOffset counts on.
        writeRgbQuad(out, i < picture.colours.size() ? picture.colours[i] : Rgb{});
    }
    writeRows(out, picture, bitsPerPixel,
              [&](int x, int y) { return static_cast<std::uint32_t>(picture.at(x, y)); });
    return out.take();
}

std::vector<std::uint8_t> encodeIco4(const Picture& picture) {
    // A 16 x 16 icon has XOR rows of 8 bytes and AND rows of 2 padded to 4, so 128 + 64 bytes;
    // with header and palette that makes 296.
    const std::uint32_t xorSize = rowStride(picture.width, 4) * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t andSize = rowStride(picture.width, 1) * static_cast<std::uint32_t>(picture.height);
    const std::uint32_t imageBytes = infoHeaderSize + 16 * 4 + xorSize + andSize;

    ByteWriter out;
    out.u16(0);  // reserved
    out.u16(1);  // resource type: icon
    out.u16(1);  // one image
    // The field is one byte, in which 0 stands for 256.
    out.u8(picture.width == 256 ? 0 : static_cast<std::uint32_t>(picture.width));
    out.u8(picture.height == 256 ? 0 : static_cast<std::uint32_t>(picture.height));
    out.u8(16);  // colours in the image's palette
    out.u8(0);   // reserved
    out.u16(1);  // planes
    out.u16(4);  // bits per pixel
    out.u32(imageBytes);
    out.u32(iconDirSize + iconDirEntrySize);

    writeInfoHeader(out, picture.width, picture.height * 2, 4, xorSize + andSize, 0);
    for (const Rgb& colour : standardPalette) writeRgbQuad(out, colour);
    // Masked pixels are black in the XOR image, so the screen behind shows unchanged.
    writeRows(out, picture, 4, [&](int x, int y) -> std::uint32_t {
        const int index = picture.at(x, y);
        if (index == Picture::transparent) return 0;
        // The lookup is dereferenced unchecked, so each colour used must be one of the standard
        // 16.
        return static_cast<std::uint32_t>(*standardPaletteIndex(picture.colours[static_cast<std::size_t>(index)]));
    });
    writeRows(out, picture, 1, [&](int x, int y) -> std::uint32_t {
        return picture.at(x, y) == Picture::transparent ? 1 : 0;
    });
    return out.take();
}

}  // namespace

std::vector<std::uint8_t> encodePicture(const Picture& picture) {
    switch (picture.format) {
        case PictureFormat::Ico4: return encodeIco4(picture);
        case PictureFormat::Bmp8: return encodeBmp(picture, 8);
        case PictureFormat::Bmp24: return encodeBmp(picture, 24);
    }
    // Reached only if format holds a value outside the enumeration.
    return {};
}

}  // namespace pixelart
