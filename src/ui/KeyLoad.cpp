#include "KeyLoad.h"

#include "Memo.h"
#include "OpenDialog.h"
#include "SysUtils.h"

void LoadKey(TOpenDialog& dialog, TMemo& view, TKeyTable& key)
{
    dialog.FileName.clear();
    dialog.Execute();
    if (dialog.FileName.isEmpty())
        return;

    view.Lines->Clear();
    view.Lines->LoadFromFile(dialog.FileName);
    // Converted in full before any entry is stored, so a bad line leaves
    // the key as it was rather than half old and half new.
    TKeyTable loaded;
    for (std::size_t i = 0; i < KeyLength; ++i)
        loaded[i] = static_cast<std::uint8_t>(StrToInt(view.Lines->Strings(static_cast<int>(i))));
    key = loaded;
}
