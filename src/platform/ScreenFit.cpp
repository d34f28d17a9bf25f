#include "ScreenFit.h"

#include <algorithm>

namespace {

// The start of a span of `length` moved as little as possible to lie within
// [first, first + room): unchanged where it already does; a span longer than
// the room starts at its first place.
int PlaceWithin(int start, int length, int first, int room)
{
    return std::max(first, std::min(start, first + room - length));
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
