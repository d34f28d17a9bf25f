#pragma once

#include <QMargins>
#include <QRect>

// Where a window opens, as its outer rectangle, frame included. A window
// that lies within the screen's available area (the screen less its panels)
// keeps its place and size. One that does not is moved just enough to lie
// within it and, where it is larger than that area, shrunk to it. Where the
// window system places windows itself (placeable false), only the size is
// fitted and the place is left to it.
QRect FitFrameToArea(const QRect& frame, const QRect& available, bool placeable);

// How far a window fitted to a screen's available area passes it in the
// screen's own pixels, as device-independent pixels to take off each edge of
// that area before fitting again. `placed` is the fitted window's outer
// rectangle and `area` the available area, both in the screen's pixels;
// `scale` is the screen's pixels per device-independent pixel. Qt gives the
// area in device-independent pixels rounded to the nearest, and maps a
// window's place and size to pixels each rounded: at a fractional scale (150
// %) a window fitted to the last device-independent pixel can end one pixel
// past the screen's edge.
QMargins OverhangOfArea(const QRect& placed, const QRect& area, qreal scale);
