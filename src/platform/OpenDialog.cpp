#include "OpenDialog.h"

#include "ActivationReturn.h"

#include <QDir>
#include <QFileDialog>

namespace {
TOpenDialog::ChooseFunction Chooser;
} // namespace

void TOpenDialog::SetChooser(ChooseFunction choose)
{
    Chooser = std::move(choose);
}

bool TOpenDialog::Execute()
{
    if (Chooser)
        return Chooser(*this);

    // The activation back to the window once the dialog is gone.
    const ActivationReturn activationReturn(owner_);
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be typed, existing or not; opening it is the load's job.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Filter);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The full path as the system spells it, which messages then quote:
    // with backslashes on Windows.
    FileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}
