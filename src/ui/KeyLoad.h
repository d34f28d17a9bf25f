#pragma once

#include "KeyTable.h"

class TMemo;
class TOpenDialog;

// Lets the person choose a key file, shows it in `view` and takes the key
// from its first 256 lines. The key changes only when all 256 lines are
// integers; a cancelled dialog changes nothing.
void LoadKey(TOpenDialog& dialog, TMemo& view, TKeyTable& key);
