#include "KeyLoad.h"

#include "KeyLines.h"
#include "Memo.h"
#include "OpenDialog.h"
#include "SysUtils.h"

void LoadKey(TOpenDialog& dialog, TMemo& view, TKeyTable& key)
{
    dialog.FileName.clear();
    // The result can be ignored: the name was cleared before, so an empty one means cancelled.
    dialog.Execute();
    if (dialog.FileName.isEmpty())
        return;

    view.Lines->Clear();
    view.Lines->LoadFromFile(dialog.FileName);
    const auto line = [&view](std::size_t i) { return view.Lines->Strings(static_cast<int>(i)); };
    const KeyFromLines read = ReadKeyFromLines([&line](std::size_t i) { return line(i).toLatin1().toStdString(); });
    // Thrown after the view has changed: it shows the refused file while key keeps its earlier
    // value.
    if (!read.key)
        throw Exception(InvalidIntegerText(line(read.firstBadLine).toStdString()));
    key = *read.key;
}
