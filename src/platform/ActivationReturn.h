#pragma once

#include <QPointer>
#include <QWidget>

// Gives the activation back to the window a modal dialog was opened over,
// once that dialog is gone, so that the window is active again for the
// window system and for assistive technology alike: its accessible state is
// ACTIVE, and a screen reader hears of the activation and of the control
// that has the focus.
//
// Declared before the dialog, in the same scope, so that it acts after the
// dialog and everything the dialog opened (its popups) are destroyed.
// ActivationReturn.cpp says what Qt leaves undone there.
class ActivationReturn {
public:
    explicit ActivationReturn(QWidget* owner);
    ~ActivationReturn();

    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;

private:
    QPointer<QWidget> window_;
};
