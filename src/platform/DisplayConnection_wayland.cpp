#include "DisplayConnection.h"

#include <QGuiApplication>
#include <QtGlobal>

// The one place that reaches below Qt to the Wayland connection. Qt 6.5
// exposes it publicly; Qt 6.4 only through its platform native interface,
// a private header (Debian's qt6-base-private-dev).
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/qguiapplication_platform.h>
#else
#include <qpa/qplatformnativeinterface.h>
#endif

#include <wayland-client.h>

#include <cerrno>
#include <poll.h>

namespace {

wl_display* WaylandDisplay()
{
    if (!OnWaylandDisplay())
        return nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland ? wayland->display() : nullptr;
#else
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
#endif
}

} // namespace

void WaitForDisplayServer()
{
    wl_display* display = WaylandDisplay();
    if (display == nullptr)
        return;
    // Every request stays queued and in order; only the program waits. Any
    // other failure is the connection's own, which Qt reports and handles.
    while (wl_display_flush(display) < 0 && errno == EAGAIN) {
        pollfd socket{wl_display_get_fd(display), POLLOUT, 0};
        if (poll(&socket, 1, -1) < 0 && errno != EINTR)
            return;
        if ((socket.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return;
    }
}
