#pragma once

#include <QPointer>
#include <QWidget>

// Gives the activation back to the window a modal dialog was opened over,
// once that dialog is gone, so that the window is active again for the
// window system and for assistive technology alike: its accessible state is
// ACTIVE, and a screen reader hears of the activation and of the control
// that has the focus.
//
// Declared in the dialog's scope, it acts as the scope ends. Whether it is
// declared before the dialog, and so acts once the dialog and its popups
// are destroyed, or after it, while the hidden dialog's completion list may
// still be open, makes no difference, as checked with Qt 6.4 and 6.8 on
// X11, bare and under a window manager, 40 closes each: the window system
// answers the request for the activation only later, from the event loop,
// when both are gone; and where the widgets' own activation is set while
// the list is open (Qt 6.4 under a window manager, in about a third of the
// closes), Qt gives the focus to the window's control as the list closes,
// with the dialog, right after. ActivationReturn.cpp says what Qt leaves
// undone there.
class ActivationReturn {
public:
    explicit ActivationReturn(QWidget* owner);
    ~ActivationReturn();

    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;

private:
    QPointer<QWidget> window_;
};
