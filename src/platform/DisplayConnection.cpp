#include "DisplayConnection.h"

#include <QGuiApplication>

bool OnWaylandDisplay()
{
    // Qt's Wayland plugins are "wayland" and "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
