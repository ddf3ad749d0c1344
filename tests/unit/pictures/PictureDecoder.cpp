/*
 * Turns the bytes of a BMP or ICO file into a DecodedPicture, and throws at the first field that
 * is not as expected. Both decoders wrap the bytes in a Reader, check the headers, work out where
 * palette and rows must lie, and require them to fill the file exactly. Only then do they size the
 * pixel vectors and fill them top row first, from rows stored bottom row first.
 */
#include "PictureDecoder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace picturetest {
namespace {

// Little-endian reads at absolute file offsets. The wider reads are built from u8, so reading past
// the end throws. It holds a reference, so the vector must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint32_t u8(std::size_t at) const {
        if (at >= bytes_.size()) throw std::runtime_error("file ends at byte " + std::to_string(bytes_.size()));
        return bytes_[at];
    }
    // Low byte first: the bytes 28 00 hex give 40.
    std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
    // Signed, so that a negative height is seen as such: FF FF FF FF is -1, which readInfoHeader
    // refuses.
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::size_t size() const { return bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
};

void expect(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error(what);
}

// Bytes in a stored row, rounded up to a multiple of 4. For 15 pixels at 24 bits, (360 + 31) / 32
// = 12 words, so 48 bytes hold 45 bytes of pixels.
std::size_t stride(int width, int bitsPerPixel) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// The fields as stored: in an icon heightField is twice the picture's height, and coloursUsed may
// be 0, meaning the full palette for the depth.
struct InfoHeader {
    int width = 0;
    int heightField = 0;
    int bitsPerPixel = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
};

// The header starts at byte 14 in a BMP and at byte 22 in an icon.
InfoHeader readInfoHeader(const Reader& in, std::size_t at) {
    expect(in.u32(at) == 40, "header is not a BITMAPINFOHEADER");
    InfoHeader header;
    header.width = in.i32(at + 4);
    header.heightField = in.i32(at + 8);
    expect(in.u16(at + 12) == 1, "planes is not 1");
    header.bitsPerPixel = static_cast<int>(in.u16(at + 14));
    expect(in.u32(at + 16) == 0, "compression is not BI_RGB");
    header.imageSize = in.u32(at + 20);
    header.coloursUsed = in.u32(at + 32);
    expect(header.width > 0 && header.heightField > 0, "size is not positive (rows must be bottom-up)");
    return header;
}

std::vector<Colour> readPalette(const Reader& in, std::size_t at, std::size_t count) {
    std::vector<Colour> palette;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = at + i * 4;
        // Entries are stored blue, green, red, reserved, so the bytes 00 FF 60 00 become red 96,
        // green 255, blue 0.
        palette.push_back({static_cast<int>(in.u8(entry + 2)), static_cast<int>(in.u8(entry + 1)),
                           static_cast<int>(in.u8(entry))});
        expect(in.u8(entry + 3) == 0, "palette entry's reserved byte is not 0");
    }
    return palette;
}

// Value of pixel x in a stored row of 1, 4 or 8 bits per pixel, leftmost pixel in the high bits.
std::uint32_t packedValue(const Reader& in, std::size_t rowStart, int x, int bitsPerPixel) {
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitsPerPixel);
    const std::uint32_t byte = in.u8(rowStart + bit / 8);
    // At 4 bits, x = 2 starts at bit 8: byte 1, shift 8 - 0 - 4 = 4, the high half. x = 3 has
    // shift 0, the low half. As 1, 4 and 8 divide 8, no pixel crosses a byte.
    const std::uint32_t shift = 8 - static_cast<std::uint32_t>(bit % 8) - static_cast<std::uint32_t>(bitsPerPixel);
    return (byte >> shift) & ((1u << bitsPerPixel) - 1);
}

}  // namespace

std::vector<std::uint8_t> readFile(const std::string& path) {
    // Without binary mode, Windows would turn each CR LF pair in the picture data into one byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DecodedPicture decodeBmp(const std::vector<std::uint8_t>& bytes) {
    const Reader in(bytes);
    expect(in.u8(0) == 'B' && in.u8(1) == 'M', "no BM signature");
    expect(in.u32(2) == in.size(), "file size field is not the file's size");
    expect(in.u32(6) == 0, "reserved words are not 0");
    const InfoHeader header = readInfoHeader(in, 14);
    expect(header.bitsPerPixel == 8 || header.bitsPerPixel == 24, "not 8 or 24 bits per pixel");

    DecodedPicture picture;
    picture.width = header.width;
    picture.height = header.heightField;
    picture.bitsPerPixel = header.bitsPerPixel;
    std::size_t paletteEntries = 0;
    // A count of 0 stands for all 256. At 24 bits there is no palette and paletteEntries stays 0.
    if (header.bitsPerPixel == 8) paletteEntries = header.coloursUsed == 0 ? 256 : header.coloursUsed;
    // Checked before the palette is read, so that an oversized count is named as the fault and not
    // a file that ends early.
    expect(paletteEntries <= 256, "more than 256 palette entries");
    picture.palette = readPalette(in, 54, paletteEntries);

    const std::size_t rowBytes = stride(picture.width, picture.bitsPerPixel);
    // 54 is the 14-byte file header plus the 40-byte info header.
    const std::size_t pixelOffset = 54 + paletteEntries * 4;
    expect(in.u32(10) == pixelOffset, "pixel offset does not follow the palette");
    expect(header.imageSize == 0 || header.imageSize == rowBytes * static_cast<std::size_t>(picture.height),
           "image size field is wrong");
    // Missing and surplus bytes both fail. A 3 x 2 picture at 24 bits has 12-byte rows, so its
    // file must be 54 + 2 * 12 = 78 bytes.
    expect(in.size() == pixelOffset + rowBytes * static_cast<std::size_t>(picture.height),
           "file size is not headers, palette and padded rows");

    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // With a height of 2, the top row y = 0 comes from stored row 1.
        const std::size_t rowStart = pixelOffset + static_cast<std::size_t>(picture.height - 1 - y) * rowBytes;
        for (int x = 0; x < picture.width; ++x) {
            Colour& pixel = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
            if (picture.bitsPerPixel == 24) {
                const std::size_t at = rowStart + static_cast<std::size_t>(x) * 3;
                pixel = {static_cast<int>(in.u8(at + 2)), static_cast<int>(in.u8(at + 1)), static_cast<int>(in.u8(at))};
            } else {
                const std::uint32_t index = packedValue(in, rowStart, x, 8);
                // A palette may have fewer than 256 entries, while a byte can still hold an index
                // up to 255.
                expect(index < paletteEntries, "pixel index beyond the palette");
                pixel = picture.palette[index];
            }
        }
    }
    return picture;
}

DecodedPicture decodeIco(const std::vector<std::uint8_t>& bytes) {
    const Reader in(bytes);
    expect(in.u16(0) == 0 && in.u16(2) == 1, "not an icon directory");
    expect(in.u16(4) == 1, "not exactly one image");
    // One byte cannot hold 256, so the format writes it as 0.
    const int width = in.u8(6) == 0 ? 256 : static_cast<int>(in.u8(6));
    const int height = in.u8(7) == 0 ? 256 : static_cast<int>(in.u8(7));
    expect(in.u8(8) == 16, "directory entry does not say 16 colours");
    expect(in.u8(9) == 0, "directory entry's reserved byte is not 0");
    expect(in.u16(10) == 1, "directory entry's planes is not 1");
    expect(in.u16(12) == 4, "directory entry does not say 4 bits per pixel");
    const std::uint32_t imageBytes = in.u32(14);
    const std::uint32_t imageOffset = in.u32(18);
    // 22 is the 6-byte directory header plus its single 16-byte entry.
    expect(imageOffset == 22, "image does not follow the directory");
    expect(imageOffset + imageBytes == in.size(), "image size does not reach the end of the file");

    const InfoHeader header = readInfoHeader(in, imageOffset);
    expect(header.width == width, "image width differs from the directory's");
    // The header counts the colour rows and the mask rows together.
    expect(header.heightField == 2 * height, "image height field is not twice the height");
    expect(header.bitsPerPixel == 4, "image is not 4 bits per pixel");
    expect(header.coloursUsed == 0 || header.coloursUsed == 16, "image palette is not 16 colours");

    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = 4;
    const std::size_t paletteAt = imageOffset + 40;
    picture.palette = readPalette(in, paletteAt, 16);
    const std::size_t xorAt = paletteAt + 16 * 4;
    const std::size_t xorRow = stride(width, 4);
    const std::size_t andAt = xorAt + xorRow * static_cast<std::size_t>(height);
    const std::size_t andRow = stride(width, 1);
    // Each image has its own row length. For a 3 x 2 icon both are 4 bytes: the colours start at
    // 22 + 40 + 64 = 126, the mask at 134, and the file ends at 142.
    expect(andAt + andRow * static_cast<std::size_t>(height) == in.size(), "XOR and AND images do not fill the file");
    expect(header.imageSize == 0 || header.imageSize == in.size() - xorAt, "image size field is wrong");

    picture.pixels.resize(static_cast<std::size_t>(width * height));
    picture.transparent.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        const std::size_t stored = static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            // No range check is needed: 4 bits give 0 to 15 and the palette has 16 entries.
            picture.pixels[i] = picture.palette[packedValue(in, xorAt + stored * xorRow, x, 4)];
            picture.transparent[i] = packedValue(in, andAt + stored * andRow, x, 1) == 1;
        }
    }
    return picture;
}

}  // namespace picturetest
