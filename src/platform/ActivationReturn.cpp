#include "ActivationReturn.h"

#include <QApplication>
#include <QWindow>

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
    // Qt would have done had no popup been open.
    if (QGuiApplication::focusWindow() == window_->windowHandle() && QApplication::activeWindow() != window_)
        QApplication::setActiveWindow(window_);
}
