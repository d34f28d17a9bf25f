#pragma once

#include <QFont>
#include <QStringList>

// The first of `families` that the system draws at `pixelSize` pixels, as a
// sans-serif font of that size. A family of bitmap faces comes in fixed sizes
// only, and Qt takes a bitmap face's cell height for its size: MS Sans
// Serif, whose 8-point face has letters 11 pixels high in a cell of 13, is
// drawn a size too large, at 13, on Windows and under Wine alike, so there
// the next family stands in. Where none of them is drawn at that size, all
// of them are asked for, in order, and the system decides.
QFont FontOfPixelSize(const QStringList& families, int pixelSize);
