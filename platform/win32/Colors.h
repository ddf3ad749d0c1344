#pragma once
// The platform's colours on the system's: system colours follow the user's scheme.
#include "platform/Graphics.h"
#include "platform/win32/Handles.h"

namespace platform::win32 {

COLORREF ColorRef(TColor color);

// A brush of one colour: the system's own for a system colour, else one of its own.
class ColorBrush {
public:
    explicit ColorBrush(TColor color);
    HBRUSH Get() const { return own_ ? own_.Get() : system_; }
    COLORREF Color() const { return ColorRef(color_); }

private:
    TColor color_;
    HBRUSH system_ = nullptr; // shared with the system, never freed
    UniqueBrush own_;
};

} // namespace platform::win32
