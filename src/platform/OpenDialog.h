#pragma once

#include "Controls.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The file-open dialog. Execute() shows it modally; FileName then holds the
// full path of the chosen file, or stays as it was when the person cancels.
// The chosen file need not exist.
class TOpenDialog : public QObject, public TObject {
public:
    explicit TOpenDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

    QString FileName;
    QString Filter;

    bool Execute();

    // Stands in for the person at the dialog, for tests: it may set
    // FileName and returns whether it "confirmed". Empty restores the dialog.
    using ChooseFunction = std::function<bool(TOpenDialog&)>;
    static void SetChooser(ChooseFunction choose);

private:
    QWidget* owner_;
};
