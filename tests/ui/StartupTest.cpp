// The window as it starts, in a process of its own so that the keys are
// still the zero-filled ones of a fresh start.
#include "FormHarness.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <algorithm>

// The tests share one process and run in the order declared. Each builds its own FormHarness, but
// the keys outlive it: no test here loads a key, and only the last one compares, so it still finds
// them zero-filled. A test that loads a key would have to come after it or go elsewhere.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void showsInitialWindow();
    void usesDesignedFontOrItsStandIn();
    void keepsBarAndLeftViewsOnResize();
    void tabVisitsControlsInLayoutOrder();
    void disablingFocusedButtonLeavesFocusWithForm();
    void savesInitialResultListBeforeAnything();
    void comparesZeroKeysToFullAgreement();
};

void StartupTest::showsInitialWindow()
{
    FormHarness harness;
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key Compare"));
    QCOMPARE(Form1->size(), QSize(577, 613));
    QCOMPARE(Form1->Memo1->Lines->Text(), QStringLiteral("Memo1\r\n"));
    QCOMPARE(Form1->Memo2->Lines->Text(), QStringLiteral("Memo2\r\n"));
    QCOMPARE(Form1->Memo3->Lines->Text(), QStringLiteral("Memo3\r\n"));

    // The bar takes 41 of the 613 pixels of height, which leaves 572 for the views. The left views
    // take 201 + 185 = 386 of the width, and the right one gets the rest, 577 - 386 = 191.
    QCOMPARE(Form1->Memo1->geometry(), QRect(0, 0, 201, 572));
    QCOMPARE(Form1->Memo2->geometry(), QRect(201, 0, 185, 572));
    QCOMPARE(Form1->Memo3->geometry(), QRect(386, 0, 191, 572));
    QCOMPARE(Form1->Panel1->geometry(), QRect(0, 572, 577, 41));
    const std::pair<TButton*, QString> buttons[] = {{Form1->Button1, "Load Key 1"},
                                                    {Form1->Button2, "Load Key 2"},
                                                    {Form1->Button3, "Compare/Found Best common permutation"},
                                                    {Form1->Button4, "Save Result Key"}};
    for (const auto& [button, caption] : buttons) {
        QCOMPARE(button->text(), caption);
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }
    // Button positions count from the bar's corner, not the window's, so y is 8 although the bar
    // starts at 572.
    QCOMPARE(Form1->Button1->geometry(), QRect(16, 8, 75, 25));
    QCOMPARE(Form1->Button2->geometry(), QRect(112, 8, 75, 25));
    QCOMPARE(Form1->Button3->geometry(), QRect(208, 8, 225, 25));
    QCOMPARE(Form1->Button4->geometry(), QRect(448, 8, 97, 25));
    QCOMPARE(Form1->OpenDialog1->Filter, QStringLiteral("*.txt"));
    // This is the size asked for; the size really drawn depends on the installed fonts and is
    // checked in usesDesignedFontOrItsStandIn.
    QCOMPARE(Form1->Memo3->font().pixelSize(), 11);

    for (TMemo* memo : {Form1->Memo1, Form1->Memo2, Form1->Memo3}) {
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

// The designed font at its size of 11 pixels where the system draws it so,
// else a stand-in of that size; either way the longest caption fits its
// button, as it does not with MS Sans Serif at the size Qt draws its bitmaps.
void StartupTest::usesDesignedFontOrItsStandIn()
{
    FormHarness harness;
    // QFontInfo tells which font the system really draws, while font() only gives back the
    // request. The two differ when the family is missing or has no such size.
    const QFontInfo drawn(Form1->Button3->font());
    const int captionWidth = QFontMetrics(Form1->Button3->font()).horizontalAdvance(Form1->Button3->text());
    qInfo("the buttons' font is %s at %d pixels; the longest caption is %d pixels wide in a button of %d",
          qPrintable(drawn.family()), drawn.pixelSize(), captionWidth, Form1->Button3->width());
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted = Form1->font().families();
    // With none of the wanted families installed, Qt picks some other font whose widths say
    // nothing about the form, so the test is skipped rather than failed. The line logged before it
    // still shows what was drawn.
    if (std::none_of(wanted.begin(), wanted.end(), [&installed](const QString& family) { return installed.contains(family); }))
        QSKIP("neither the designed font nor a stand-in of its metrics is installed");
    QCOMPARE(drawn.pixelSize(), 11);
    QVERIFY(captionWidth < Form1->Button3->width());
}

void StartupTest::keepsBarAndLeftViewsOnResize()
{
    FormHarness harness;
    Form1->resize(800, 700);
    // Handles the events the resize left pending, so that the layout has settled before it is
    // measured.
    QApplication::processEvents();
    // Only the right view and the bar take up the change: 700 - 41 = 659 for the height of the
    // views, 800 - 386 = 414 for the width of the right one.
    QCOMPARE(Form1->Memo1->geometry(), QRect(0, 0, 201, 659));
    QCOMPARE(Form1->Memo2->geometry(), QRect(201, 0, 185, 659));
    QCOMPARE(Form1->Memo3->geometry(), QRect(386, 0, 414, 659));
    QCOMPARE(Form1->Panel1->geometry(), QRect(0, 659, 800, 41));
    QCOMPARE(Form1->Button4->geometry(), QRect(448, 8, 97, 25));
}

void StartupTest::tabVisitsControlsInLayoutOrder()
{
    FormHarness harness;
    Form1->Memo1->setFocus();
    // From Memo1 the buttons in the bar come before the two other views. Since the walk passes
    // through Memo2 to Memo3, it also shows that Tab leaves a view instead of being typed into it.
    const QWidget* expected[] = {Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->Memo2, Form1->Memo3};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Enter in a view starts a new line rather than pressing any button.
    Form1->Memo3->moveCursor(QTextCursor::End);
    // The starting text ends with a line break, so the cursor stands on the empty line below
    // Memo3: x goes there, and Return ends that line.
    QTest::keyClicks(Form1->Memo3, "x");
    QTest::keyClick(Form1->Memo3, Qt::Key_Return);
    QCOMPARE(Form1->Memo3->Lines->Text(), QStringLiteral("Memo3\r\nx\r\n"));
}

void StartupTest::disablingFocusedButtonLeavesFocusWithForm()
{
    FormHarness harness;
    // Every control that gains the focus, in order.
    struct FocusLog : QObject {
        QStringList log;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Returning false for each event lets it go on to its control, so the log watches the
            // focus without changing where it goes.
            if (event->type() == QEvent::FocusIn)
                log << watched->objectName();
            return false;
        }
    } focus;
    const std::pair<QWidget*, QString> controls[] = {{Form1, "form"},          {Form1->Memo1, "Memo1"},     {Form1->Memo2, "Memo2"},
                                                     {Form1->Memo3, "Memo3"},  {Form1->Button1, "Button1"}, {Form1->Button2, "Button2"},
                                                     {Form1->Button3, "Button3"}, {Form1->Button4, "Button4"}};
    for (const auto& [control, name] : controls) {
        control->setObjectName(name);
        // The log is declared after the harness and so is destroyed before the controls; Qt drops
        // a filter object that is destroyed.
        control->installEventFilter(&focus);
    }
    // Whichever call disables the button, the rule holds.
    const std::pair<const char*, std::function<void(TButton*, bool)>> ways[] = {
        {"setEnabled", [](TButton* button, bool enabled) { button->setEnabled(enabled); }},
        {"setDisabled", [](TButton* button, bool enabled) { button->setDisabled(!enabled); }},
    };
    for (const auto& [way, setEnabled] : ways) {
        Form1->Button3->setFocus();
        // Cleared after setFocus, so that Button3's own gain of the focus is not counted.
        focus.log.clear();
        setEnabled(Form1->Button3, false);
        QVERIFY2(QApplication::focusWidget() == Form1, way);
        // Enabling it again does not give the focus back.
        setEnabled(Form1->Button3, true);
        QVERIFY2(QApplication::focusWidget() == Form1, way);
        // The whole log is compared, not just the final focus. Qt by itself hands the focus of a
        // disabled widget to the next one in the tab order, and even a brief stop there would add
        // an entry before "form".
        QCOMPARE(focus.log, QStringList{"form"});

        // A button without the focus leaves it where it is.
        Form1->Memo2->setFocus();
        setEnabled(Form1->Button3, false);
        QVERIFY2(QApplication::focusWidget() == Form1->Memo2, way);
        setEnabled(Form1->Button3, true);
    }
}

void StartupTest::savesInitialResultListBeforeAnything()
{
    FormHarness harness;
    // The save writes keyf.txt to the current folder, so the scratch folder has to be entered
    // before the click.
    harness.enterScratchFolder();
    harness.click(Form1->Button4);
    QCOMPARE(ReadFile(harness.path("keyf.txt")), QByteArray("Memo3\r\n"));
    QVERIFY(harness.messages.empty());
}

void StartupTest::comparesZeroKeysToFullAgreement()
{
    FormHarness harness;
    QStringList resultListHistory;
    // The report replaces the progress lines before the click returns, so they can be seen only by
    // recording the text at every change.
    QObject::connect(Form1->Memo3, &QPlainTextEdit::textChanged, [&] { resultListHistory << Form1->Memo3->Lines->Text(); });

    harness.click(Form1->Button3);

    const QByteArray progress =
        CrLfLines({"calculating key1 permutations!!", "calculating key2 permutations!!", "Starting compare operation", "p1=0 p2=0 c=256"});
    // An entry is the whole text at one moment, so a match means that these four lines stood there
    // alone, with the initial Memo3 line gone. Two zero keys agree in all 256 places at the first
    // pair tried, hence p1=0 p2=0 c=256.
    QVERIFY(resultListHistory.contains(QString::fromLatin1(progress)));
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(ConstantKey(0), 256));
    // The small c in "compare" tells this title from the "Key Compare" of the start, so the check
    // shows that the compare set it.
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key compare"));
    QVERIFY(Form1->Button3->isEnabled());
    // The globals hold the same result as the progress line: c=256 and p1=0.
    QCOMPARE(BestCount, 256);
    QCOMPARE(BestP1, 0);
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
