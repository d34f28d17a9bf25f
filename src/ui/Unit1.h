#pragma once

#include "Controls.h"
#include "KeyTable.h"
#include "Memo.h"
#include "OpenDialog.h"
#include "PermTable.h"

#include <cstdint>

// The main window: the two keys as loaded, the result list and the four
// buttons that load, compare and save.
class TForm1 : public TForm {
public:
    TForm1();

    TMemo* Memo1;
    TPanel* Panel1;
    TMemo* Memo2;
    TMemo* Memo3;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TButton* Button4;
    TOpenDialog* OpenDialog1;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
};

// The state the operations work on lives for the whole run, zero at start.
extern TForm1* Form1;

extern TKeyTable Key1;
extern TKeyTable Key2;

alignas(PermTableAlignment) extern TPermTable Key1Perms;
alignas(PermTableAlignment) extern TPermTable Key2Perms;

// The search: the current row pair, its count, and the best pair so far.
extern std::uint16_t P1;
extern std::uint16_t P2;
extern std::uint16_t CommonCount;
extern std::uint16_t BestCount;
extern std::uint16_t BestP1;
