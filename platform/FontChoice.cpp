#include "platform/FontChoice.h"

#include <cstdlib>

#include "platform/Graphics.h"

namespace platform {

bool Serves(const FontTrial& made, int charHeight, bool bold)
{
    return Misfit(made, charHeight, bold) == 0;
}

int Misfit(const FontTrial& made, int charHeight, bool bold)
{
    constexpr int kWrongWeight = 1000;
    return std::abs(made.charHeight - charHeight) + (made.drawnBold != bold ? kWrongWeight : 0);
}

int LayoutTextHeight(int designTextHeight, int dpi, const int* measured)
{
    if (measured && *measured > 0)
        return *measured;
    return MulDiv(designTextHeight, dpi, 96);
}

} // namespace platform
