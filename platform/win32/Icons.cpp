#include "platform/win32/Icons.h"

#include "platform/win32/Dpi.h"

namespace platform::win32 {
namespace {

// The system picks the image of the icon resource nearest the size, and scales it only where
// the resource has none of that size.
UniqueIcon LoadSized(HINSTANCE instance, const std::string& name, int widthMetric, int heightMetric, int dpi)
{
    return UniqueIcon(static_cast<HICON>(::LoadImageA(instance, name.c_str(), IMAGE_ICON,
                                                      dpi::SystemMetric(widthMetric, dpi),
                                                      dpi::SystemMetric(heightMetric, dpi), 0)));
}

} // namespace

IconPair LoadIconPair(HINSTANCE instance, const std::string& name, int dpi)
{
    IconPair icons;
    icons.big = LoadSized(instance, name, SM_CXICON, SM_CYICON, dpi);
    icons.small = LoadSized(instance, name, SM_CXSMICON, SM_CYSMICON, dpi);
    return icons;
}

void SetIcons(HWND hwnd, const IconPair& icons)
{
    ::SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big.Get()));
    ::SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small.Get()));
}

} // namespace platform::win32
