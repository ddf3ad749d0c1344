/*
 * Loads a bitmap resource and prepares in the constructor what drawing needs: the image itself, a
 * one-bit mask of its transparent pixels and a copy with those pixels black. Draw either copies
 * the image as it is, or combines mask and copy with the destination so that the background shows
 * through. The constructor throws unless all three bitmaps exist, so Draw uses them without
 * checking.
 */
#include "platform/win32/Picture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Exceptions.h"

namespace platform::win32 {
namespace {

BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so pixel (x, y) is at y * width + x; 32-bit rows
    // need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

[[noreturn]] void Unreadable(const std::string& name)
{
    throw ELayoutError("The picture " + name + " cannot be read");
}

} // namespace

Picture::Picture(HINSTANCE instance, const std::string& name)
{
    // A DIB section keeps the file's own colours whatever the screen's depth.
    image_.Reset(static_cast<HBITMAP>(
        ::LoadImageA(instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!image_)
        Unreadable(name);
    BITMAP bm{};
    if (!::GetObjectA(image_.Get(), sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        Unreadable(name);
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;

    // Read the pixels as 32-bit, top row first, and find the transparent colour.
    std::vector<uint32_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    BITMAPINFO info = TopDown32(width_, height_);
    {
        const ScreenDc screen = OpenScreenDc();
        if (::GetDIBits(screen.Get(), image_.Get(), 0, static_cast<UINT>(height_), pixels.data(), &info,
                        DIB_RGB_COLORS) != height_)
            Unreadable(name);
    }
    // The first pixel of the last row is the bottom-left one. The top byte holds no colour, so it
    // is left out of the comparison.
    const uint32_t transparent = pixels[static_cast<size_t>(height_ - 1) * static_cast<size_t>(width_)] & 0xFFFFFFu;

    // Monochrome rows are padded to 16 bits, the leftmost pixel in the top bit.
    const size_t stride = static_cast<size_t>((width_ + 15) / 16 * 2);
    std::vector<uint8_t> maskBits(stride * static_cast<size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
            if ((p & 0xFFFFFFu) == transparent) {
                // In a picture 20 wide the stride is 4 bytes, and x = 10 sets 0x80 >> 2 = 0x20 in
                // byte 1 of its row.
                maskBits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] |=
                    static_cast<uint8_t>(0x80u >> (x % 8));
                // Black, so that the OR of SRCPAINT leaves the background there as it was.
                p = 0;
            }
        }
    }
    mask_.Reset(::CreateBitmap(width_, height_, 1, 1, maskBits.data()));
    void* spriteBits = nullptr;
    sprite_.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &spriteBits, nullptr, 0));
    if (!mask_ || !sprite_ || !spriteBits)
        throw EOutOfResources("The picture " + name + " cannot be prepared");
    // The section was made from the same header as the buffer was read with, so the layouts match
    // and one copy fills it.
    std::memcpy(spriteBits, pixels.data(), pixels.size() * sizeof pixels[0]);
}

void Picture::Draw(HDC dc, const RECT& dest, bool transparent) const
{
    MemoryDc source(::CreateCompatibleDC(dc));
    if (!source)
        return;
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    // When shrinking, surplus rows and columns are dropped rather than merged by AND or OR, which
    // would mix colours.
    const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
    if (!transparent) {
        const Selection selected = Select(source.Get(), image_.Get());
        ::StretchBlt(dc, dest.left, dest.top, w, h, source.Get(), 0, 0, width_, height_, SRCCOPY);
    } else {
        // A monochrome source paints its 0 bits in the text colour and its 1 bits in the
        // background colour: black where the picture is, white where it is transparent.
        const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
        {
            // AND with black clears the destination under the picture, and with white keeps the
            // rest. The OR below needs that cleared ground, so this comes first.
            const Selection selected = Select(source.Get(), mask_.Get());
            ::StretchBlt(dc, dest.left, dest.top, w, h, source.Get(), 0, 0, width_, height_, SRCAND);
        }
        {
            const Selection selected = Select(source.Get(), sprite_.Get());
            ::StretchBlt(dc, dest.left, dest.top, w, h, source.Get(), 0, 0, width_, height_, SRCPAINT);
        }
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
    }
    ::SetStretchBltMode(dc, oldMode);
}

} // namespace platform::win32
