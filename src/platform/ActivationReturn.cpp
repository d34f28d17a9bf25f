#include "ActivationReturn.h"

#include <QApplication>
#include <QWindow>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QtWidgets/private/qapplication_p.h>
#endif

namespace {

// The widgets' own activation, as Qt's widgets set it when the window system
// activates a window. Qt 6.5 took it out of the public interface, since an
// application should ask the window system, as activateWindow() does; its
// private form stays what QApplication calls itself.
void SetActiveWindow(QWidget* window)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QApplicationPrivate::setActiveWindow(window);
#else
    QApplication::setActiveWindow(window);
#endif
}

} // namespace

ActivationReturn::ActivationReturn(QWidget* owner) : window_(owner ? owner->window() : nullptr) {}

ActivationReturn::~ActivationReturn()
{
    if (!window_ || !window_->isVisible())
        return;

    // Qt (6.4, X11) activates a modal dialog itself when it maps it, but
    // hands the activation back to nobody when it unmaps it. With a window
    // manager, the manager focuses the window under the dialog; without one,
    // X puts the focus on the root window, the window under the dialog gets
    // no FocusIn, and nothing of the program is active. Asking for the
    // activation here covers that; a window manager that has already
    // focused the window ignores the request.
    //
    // Only where the activation was lost: on X11, and only while the
    // program still holds the focus, as the dialog had it when it closed.
    // Qt asks for the activation with the X server's latest time as the
    // person's last input, which a window manager's focus-stealing
    // prevention then lets through (and without a manager Qt sets the input
    // focus itself): a dialog closed while the person works in another
    // program, from a task bar or a pager, would take the focus from it.
    // Windows gives the owner of a modal dialog the activation back itself,
    // and on Wayland the compositor alone decides.
    if (QGuiApplication::platformName() == u"xcb" && QGuiApplication::applicationState() == Qt::ApplicationActive)
        window_->activateWindow();

    // Qt's widgets drop a window system activation that arrives while a
    // popup is open: QApplicationPrivate::notifyActiveWindowChange returns
    // early in popup mode, after QGuiApplication has already taken the
    // window as its focus window. The file-open dialog's completion list is
    // such a popup, and it stays open, over the hidden dialog, until the
    // dialog is destroyed, when the person confirmed a name with Return
    // while it showed. Should the window manager's FocusIn come in that
    // moment, QApplicationPrivate::closePopup then restores nothing, since
    // no window is active, and QGuiApplication ignores every later FocusIn
    // of a window that already is its focus window. The window would stay
    // inactive for the widgets, and so for the accessibility bridge, which
    // reports WindowActivate and QWidget::isActiveWindow(). Done here what
    // Qt would have done had no popup been open; the window system has
    // given the window the focus already, so this takes it from nobody.
    if (QGuiApplication::focusWindow() == window_->windowHandle() && QApplication::activeWindow() != window_)
        SetActiveWindow(window_);
}
