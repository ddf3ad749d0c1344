#include "platform/win32/Icons.h"

namespace platform::win32 {
namespace {

UniqueIcon LoadSized(HINSTANCE instance, const std::string& name, int widthMetric, int heightMetric)
{
    return UniqueIcon(static_cast<HICON>(::LoadImageA(instance, name.c_str(), IMAGE_ICON,
                                                      ::GetSystemMetrics(widthMetric),
                                                      ::GetSystemMetrics(heightMetric), 0)));
}

} // namespace

IconPair LoadIconPair(HINSTANCE instance, const std::string& name)
{
    IconPair icons;
    icons.big = LoadSized(instance, name, SM_CXICON, SM_CYICON);
    icons.small = LoadSized(instance, name, SM_CXSMICON, SM_CYSMICON);
    return icons;
}

void SetIcons(HWND hwnd, const IconPair& icons)
{
    ::SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big.Get()));
    ::SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small.Get()));
}

} // namespace platform::win32
