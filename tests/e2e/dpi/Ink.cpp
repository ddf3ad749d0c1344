/*
 * Measures text by its dark pixels and uses that to tell which font height a program drew with.
 * Both screenInk and drawnInk fill a Canvas, one by copying the screen and the other by drawing
 * text on white, and hand its pixels to inkOf, which counts the dark ones and boxes them. The
 * remaining functions compare such measurements: drawnInkAsWide redraws at other average widths,
 * and matchedCharHeight tries faces, heights and weights until a drawing is as tall as the ink
 * seen. Only drawnInk fills in the font fields of Ink, so ink read from the screen has them at
 * zero.
 */
#include "Ink.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/Handles.h"
#include "tests/e2e/driver/TextMetrics.h"

namespace e2e {
namespace {

// Black text on the button face or on white: dark is well below both.
bool dark(uint32_t bgr)
{
    // A 32-bit DIB pixel holds blue in its lowest byte. The weights below add up to 100, so a grey
    // of 192 scores 192 and is background, while a grey of 80 is ink.
    const unsigned b = bgr & 0xFFu, g = (bgr >> 8) & 0xFFu, r = (bgr >> 16) & 0xFFu;
    return (r * 30 + g * 59 + b * 11) / 100 < 96;
}

Ink inkOf(const std::vector<uint32_t>& pixels, int width, int height)
{
    Ink ink;
    // These start values lose to the first dark pixel, and right stays -1 when there is none,
    // which leaves the box at zero.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dark(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])) {
                ++ink.pixels;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right >= 0) {
        ink.left = left;
        ink.top = top;
        // Both edges are inside the box: dark columns 8 to 17 are 10 wide.
        ink.width = right - left + 1;
        ink.height = bottom - top + 1;
    }
    return ink;
}

// A 32-bit top-down bitmap of the given size, selected into a memory DC, and its pixels.
struct Canvas {
    Canvas(int w, int h) : width(w), height(h), dc(screen.get())
    {
        BITMAPINFO info{};
        // The negative height puts the top row first in memory, the order in which inkOf indexes
        // pixels.
        info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap || !bits || !dc.get())
            throw DriverError(lastErrorText("CreateDIBSection"));
        selected = SelectObject(dc.get(), bitmap);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while a DC has it selected, so the old one goes back first.
        // The DCs are released after this body, as members.
        SelectObject(dc.get(), selected);
        DeleteObject(bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    std::vector<uint32_t> pixels() const
    {
        // GDI may batch drawing calls, so they must be carried out before the bits are read
        // directly. Rows of 32-bit pixels have no padding, hence one run of width * height values.
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(bits);
        return {p, p + static_cast<size_t>(width) * static_cast<size_t>(height)};
    }
    int width, height;
    // Must stay declared before dc: members are initialised in this order, and dc is made from
    // screen.
    WindowDC screen{nullptr};
    MemoryDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ selected = nullptr;
    void* bits = nullptr;
};

} // namespace

Ink screenInk(const RECT& area)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0)
        return {};
    Canvas canvas(w, h);
    if (!BitBlt(canvas.dc.get(), 0, 0, w, h, canvas.screen.get(), area.left, area.top, SRCCOPY))
        throw DriverError(lastErrorText("BitBlt from the screen"));
    return inkOf(canvas.pixels(), w, h);
}

Ink drawnInk(const std::string& face, int charHeight, bool bold, const std::string& text, int averageWidth)
{
    // A negative height asks for the character height without internal leading, the same measure
    // that is reported in ink.charHeight below. Declared before the canvas and the selection, the
    // font is deleted only after it has been deselected.
    GdiObject font(CreateFontA(-charHeight, averageWidth, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    if (!font.get())
        throw DriverError(lastErrorText("CreateFont " + face));
    // Leaves a margin of 8 pixels around the text and allows each character a full charHeight of
    // width: 10 characters at height 13 get a canvas of 146 by 42.
    const int w = charHeight * static_cast<int>(text.size()) + 16, h = charHeight * 2 + 16;
    Canvas canvas(w, h);
    RECT all{0, 0, w, h};
    FillRect(canvas.dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Selection selected(canvas.dc.get(), font.get());
    SetTextColor(canvas.dc.get(), RGB(0, 0, 0));
    SetBkMode(canvas.dc.get(), TRANSPARENT);
    TextOutA(canvas.dc.get(), 8, 8, text.c_str(), static_cast<int>(text.size()));
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas.dc.get(), &metrics);
    Ink ink = inkOf(canvas.pixels(), w, h);
    ink.charHeight = metrics.tmHeight - metrics.tmInternalLeading; // a bitmap face's own, not the asked
    ink.averageWidth = metrics.tmAveCharWidth;
    ink.scalable = (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
    return ink;
}

Ink drawnInkAsWide(const std::string& face, int charHeight, bool bold, const std::string& text, int width)
{
    Ink best = drawnInk(face, charHeight, bold, text);
    if (!best.scalable || best.width <= 0 || std::abs(best.width - width) <= 2)
        return best;
    // Scales the average width by the ratio of the widths: 6 on average and 100 wide, wanted 90,
    // gives 5.4, rounded to 5. The neighbours 4 and 6 are tried too, since text width does not
    // follow the average exactly.
    const int guess = MulDiv(best.averageWidth, width, best.width);
    for (int average = std::max(1, guess - 1); average <= guess + 1; ++average) {
        const Ink drawn = drawnInk(face, charHeight, bold, text, average);
        if (drawn.charHeight == best.charHeight && std::abs(drawn.width - width) < std::abs(best.width - width))
            best = drawn;
    }
    return best;
}

namespace {

const char* const kFaces[] = {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial"};

long density(const Ink& ink)
{
    // Multiplied first to keep precision in whole numbers: 240 dark pixels over a width of 60 give
    // 4000. No ink gives 0 instead of a division by zero.
    return ink.width > 0 ? ink.pixels * 1000 / ink.width : 0;
}

} // namespace

Match matchedCharHeight(const Ink& seen, const std::string& text, int around)
{
    int best = 0, bestScore = INT_MAX, bestMiss = -1;
    if (seen.width <= 0)
        return {};
    for (int height = around - 3; height <= around + 3; ++height) {
        // Near zero the range reaches heights that are no use; CreateFont takes 0 as a request for
        // its default height.
        if (height <= 0)
            continue;
        for (const char* face : kFaces)
            for (const bool bold : {false, true}) {
                const Ink drawn = drawnInk(face, height, bold, text);
                // For a bitmap face the width allowance grows with the text: 5 pixels when 80 were
                // seen, but still 2 when only 20 were.
                const int dw = std::abs(drawn.width - seen.width), dh = std::abs(drawn.height - seen.height);
                if (std::getenv("NW_E2E_INK_DEBUG")) // every drawing tried, to see why none matched
                    std::printf("  %s %d%s: %d x %d, %ld px\n", face, height, bold ? " bold" : "", drawn.width,
                                drawn.height, drawn.pixels);
                // A face that cannot be condensed must come as wide as seen; a scalable one may
                // have been condensed to the named face's widths.
                if (dh > 1 || (!drawn.scalable && dw > std::max(2, seen.width / 16)))
                    continue;
                // Ink height outweighs nearness to around: an exact height 3 away scores 3, while
                // one pixel off at the very height scores 100. On a tie the earlier drawing stays.
                const int score = 100 * dh + std::abs(drawn.charHeight - around);
                if (score < bestScore) {
                    bestScore = score;
                    best = drawn.charHeight;
                    bestMiss = dh;
                }
            }
    }
    return {best, bestMiss};
}

long inkPerWidth(const Ink& ink)
{
    return density(ink);
}

long regularInkPerWidth(const std::string& text, int charHeight)
{
    long most = 0;
    for (const char* face : kFaces) {
        // A face that comes out at another height than asked, as a bitmap face can, is left out of
        // the comparison; if all do, the result is 0.
        const Ink drawn = drawnInk(face, charHeight, false, text);
        if (drawn.charHeight == charHeight)
            most = std::max(most, density(drawn));
    }
    return most;
}

} // namespace e2e
