#pragma once

#include <QRect>

// Where a window opens, as its outer rectangle, frame included. A window
// that lies within the screen's available area (the screen less its panels)
// keeps its place and size. One that does not is moved just enough to lie
// within it and, where it is larger than that area, shrunk to it. Where the
// window system places windows itself (placeable false), only the size is
// fitted and the place is left to it.
QRect FitFrameToArea(const QRect& frame, const QRect& available, bool placeable);
