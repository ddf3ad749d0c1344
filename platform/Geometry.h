/*
 * Holds integer rectangles and sizes, zero by default and equal when all members match.
 */
#pragma once

namespace platform {

struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TRect&) const = default;
};

struct TSize {
    int Width = 0, Height = 0;
    bool operator==(const TSize&) const = default;
};

} // namespace platform
