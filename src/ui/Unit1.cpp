#include "Unit1.h"

#include "CompareOperation.h"
#include "Fonts.h"
#include "KeyLoad.h"

TForm1* Form1 = nullptr;

TKeyTable Key1;
TKeyTable Key2;

alignas(PermTableAlignment) TPermTable Key1Perms;
alignas(PermTableAlignment) TPermTable Key2Perms;

std::uint16_t P1;
std::uint16_t P2;
std::uint16_t CommonCount;
std::uint16_t BestCount;
std::uint16_t BestP1;

namespace {

// `accessibleName` tells a screen reader's user which of the alike views this is.
TMemo* CreateMemo(QWidget* parent, const QString& initialLine, const QRect& geometry, const QString& accessibleName)
{
    auto* memo = new TMemo(parent);
    memo->setGeometry(geometry);
    memo->setPlainText(initialLine + u'\n');
    memo->setAccessibleName(accessibleName);
    return memo;
}

TButton* CreateButton(QWidget* parent, const QString& caption, const QRect& geometry, TNotifyEvent onClick)
{
    auto* button = new TButton(parent, caption);
    button->setGeometry(geometry);
    button->OnClick = std::move(onClick);
    return button;
}

} // namespace

TForm1::TForm1()
{
    // Sizes are in pixels at 96 dpi; the client area is 577 x 613.
    move(412, 206);
    resize(577, 613);
    SetCaption(QStringLiteral("Key Compare"));
    // The designed font, MS Sans Serif of 11 pixels (8 points). Where the
    // system cannot draw it at that size, as Qt cannot draw its bitmaps, a
    // font of the same metrics stands in before any other sans-serif, so
    // that the button captions still fit: Microsoft Sans Serif, its outline
    // twin on Windows; Liberation Sans elsewhere, and under Wine.
    setFont(FontOfPixelSize({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                             QStringLiteral("Liberation Sans"), QStringLiteral("Arial")},
                            11));

    Memo1 = CreateMemo(this, QStringLiteral("Memo1"), {0, 0, 201, 572}, QStringLiteral("Key 1"));
    Panel1 = new TPanel(this);
    Panel1->setGeometry(0, 572, 577, 41);
    Memo2 = CreateMemo(this, QStringLiteral("Memo2"), {201, 0, 185, 572}, QStringLiteral("Key 2"));
    Memo3 = CreateMemo(this, QStringLiteral("Memo3"), {386, 0, 191, 572}, QStringLiteral("Result list"));
    Button1 = CreateButton(Panel1, QStringLiteral("Load Key 1"), {16, 8, 75, 25}, [this](TObject* sender) { Button1Click(sender); });
    Button2 = CreateButton(Panel1, QStringLiteral("Load Key 2"), {112, 8, 75, 25}, [this](TObject* sender) { Button2Click(sender); });
    Button3 = CreateButton(Panel1, QStringLiteral("Compare/Found Best common permutation"), {208, 8, 225, 25},
                           [this](TObject* sender) { Button3Click(sender); });
    Button4 = CreateButton(Panel1, QStringLiteral("Save Result Key"), {448, 8, 97, 25}, [this](TObject* sender) { Button4Click(sender); });
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Filter = QStringLiteral("*.txt");

    Align(Panel1, TAlign::Bottom);
    Align(Memo1, TAlign::Left);
    Align(Memo2, TAlign::Left);
    Align(Memo3, TAlign::Client);

    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Memo2);
    setTabOrder(Memo2, Memo3);
}

void TForm1::Button1Click(TObject* /*Sender*/)
{
    LoadKey(*OpenDialog1, *Memo1, Key1);
}

void TForm1::Button2Click(TObject* /*Sender*/)
{
    LoadKey(*OpenDialog1, *Memo2, Key2);
}

void TForm1::Button3Click(TObject* /*Sender*/)
{
    RunCompareOperation();
}

void TForm1::Button4Click(TObject* /*Sender*/)
{
    Memo3->Lines->SaveToFile(QStringLiteral("keyf.txt"));
}
