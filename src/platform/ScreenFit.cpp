#include "ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace {

// The start of a span of `length` moved as little as possible to lie within
// [first, first + room): unchanged where it already does; a span longer than
// the room starts at its first place.
int PlaceWithin(int start, int length, int first, int room)
{
    return std::max(first, std::min(start, first + room - length));
}

// The device-independent pixels that cover `pixels` of the screen's.
int CoveringLength(int pixels, qreal scale)
{
    return pixels > 0 ? static_cast<int>(std::ceil(pixels / scale)) : 0;
}

} // namespace

QRect FitFrameToArea(const QRect& frame, const QRect& available, bool placeable)
{
    const QSize size = frame.size().boundedTo(available.size());
    if (!placeable)
        return {frame.topLeft(), size};
    return {PlaceWithin(frame.left(), size.width(), available.left(), available.width()),
            PlaceWithin(frame.top(), size.height(), available.top(), available.height()), size.width(), size.height()};
}

QMargins OverhangOfArea(const QRect& placed, const QRect& area, qreal scale)
{
    return {CoveringLength(area.left() - placed.left(), scale), CoveringLength(area.top() - placed.top(), scale),
            CoveringLength(placed.right() - area.right(), scale), CoveringLength(placed.bottom() - area.bottom(), scale)};
}
