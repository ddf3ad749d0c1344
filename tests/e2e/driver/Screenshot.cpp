/*
 * Copies a window's rectangle from the screen into a memory bitmap, fetches its pixels as 24-bit
 * rows, and writes them behind the two BMP headers. Each step that fails throws, and the file is
 * opened only once the pixels are complete, so an earlier failure leaves an existing file
 * untouched.
 */
#include "Screenshot.h"

#include "Errors.h"
#include "Handles.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace e2e {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void saveScreenshot(HWND window, const std::string& path)
{
    RECT r{};
    if (!GetWindowRect(window, &r))
        throw DriverError(lastErrorText("GetWindowRect"));
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        throw DriverError("the window has no area");

    // A null window gives the DC of the whole screen, whose coordinates match those of
    // GetWindowRect.
    WindowDC screen(nullptr);
    MemoryDC memory(screen.get());
    GdiObject bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!screen.get() || !memory.get() || !bitmap.get())
        throw DriverError(lastErrorText("making a bitmap for the screenshot"));
    {
        // The selection ends with this block because GetDIBits requires that the bitmap is not
        // selected into a DC.
        Selection selected(memory.get(), bitmap.get());
        if (!BitBlt(memory.get(), 0, 0, width, height, screen.get(), r.left, r.top, SRCCOPY | CAPTUREBLT))
            throw DriverError(lastErrorText("BitBlt from the screen"));
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as BMP files are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16,
    // while a width of 4 needs 12 and stays at 12.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    std::vector<unsigned char> pixels(stride * static_cast<std::size_t>(height));
    if (GetDIBits(memory.get(), static_cast<HBITMAP>(bitmap.get()), 0, static_cast<UINT>(height), pixels.data(), &info,
                  DIB_RGB_COLORS) != height)
        throw DriverError(lastErrorText("GetDIBits"));

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    // The pixels follow both headers directly: 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    info.bmiHeader.biSizeImage = static_cast<DWORD>(pixels.size());

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out)
        throw DriverError("cannot write " + path);
    bool ok = std::fwrite(&file, sizeof file, 1, out.get()) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out.get()) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out.get()) == pixels.size();
    // Buffered data may fail to reach the file only when flushed, and FileCloser drops the result
    // of fclose, so the flush is checked here.
    if (!ok || std::fflush(out.get()) != 0)
        throw DriverError("cannot write " + path);
}

} // namespace e2e
