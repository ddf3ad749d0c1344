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

int WidthMisfit(int width, int meant)
{
    // Without a meant width every font fits equally, and the division is avoided. Otherwise 104
    // against 100 gives 40, just within kWidthTolerance.
    if (meant <= 0)
        return 0;
    return static_cast<int>(std::llabs(static_cast<long long>(width - meant) * 1000 / meant));
}

FontPick PickFont(const std::vector<FontTrial>& trials, int charHeight, bool bold, int meantWidth)
{
    if (trials.empty() || Serves(trials.front(), charHeight, bold))
        return {};
    int best = -1;
    for (size_t i = 1; i < trials.size(); ++i)
        if (Serves(trials[i], charHeight, bold) &&
            (best < 0 || WidthMisfit(trials[i].width, meantWidth) < WidthMisfit(trials[best].width, meantWidth)))
            best = static_cast<int>(i);
    if (best > 0 && WidthMisfit(trials[best].width, meantWidth) <= kWidthTolerance)
        return {best, false};
    const FontTrial& named = trials.front();
    if (bold && !named.drawnBold && named.charHeight == charHeight)
        return {0, true};
    if (best > 0)
        return {best, false};
    int nearest = 0;
    for (size_t i = 1; i < trials.size(); ++i)
        if (Misfit(trials[i], charHeight, bold) < Misfit(trials[nearest], charHeight, bold))
            nearest = static_cast<int>(i);
    return {nearest, false};
}

bool KnowsDesignWidths(int namedCharHeight, int designCharHeight)
{
    return namedCharHeight > 0 && namedCharHeight <= designCharHeight;
}

int MeantWidth(int namedWidth, int namedCharHeight, int designCharHeight, int num, int den)
{
    // A strike 15 high for a design height of 13 turns a width of 90 into 78 before num / den
    // applies.
    if (!KnowsDesignWidths(namedCharHeight, designCharHeight) && namedCharHeight > 0)
        return MulDiv(MulDiv(namedWidth, designCharHeight, namedCharHeight), num, den);
    return MulDiv(namedWidth, num, den);
}

std::vector<int> SpreadAdvances(const std::vector<int>& advances, int width)
{
    // Ends are rounded from the running total, so errors do not pile up: 5, 5, 5 over 16 pixels
    // end at 5, 11, 16 and become 5, 6, 5.
    long long natural = 0;
    for (int a : advances)
        natural += a;
    std::vector<int> spread(advances.size());
    long long sum = 0;
    int placed = 0;
    for (size_t i = 0; i < advances.size(); ++i) {
        sum += advances[i];
        // Ends rounded to nearest; the last glyph ends at the width exactly.
        const int end = natural > 0 ? static_cast<int>((sum * width * 2 + natural) / (natural * 2)) : placed;
        spread[i] = end - placed;
        placed = end;
    }
    return spread;
}

int LayoutTextHeight(int designTextHeight, int dpi, const int* measured)
{
    if (measured && *measured > 0)
        return *measured;
    return ScaleToDpi(designTextHeight, dpi);
}

} // namespace platform
