// Closing the window, idle and while the search runs: in a process of its
// own, since it ends the event loop the way the program ends.
#include "FormHarness.h"
#include "SearchedRows.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class CloseDuringCompareTest : public QObject {
    Q_OBJECT

private slots:
    void closeWhenIdleEndsTheProgramAtOnce();
    void closeWaitsForTheSearchThenEndsTheProgram();
};

void CloseDuringCompareTest::closeWhenIdleEndsTheProgramAtOnce()
{
    FormHarness harness;
    QTimer::singleShot(0, [] { Form1->close(); });
    QTimer::singleShot(10000, [] { QApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Application->Terminated());
}

void CloseDuringCompareTest::closeWaitsForTheSearchThenEndsTheProgram()
{
    FormHarness harness;
    harness.load(Form1->Button1, harness.writeKey("key1.txt", IdentityKey()));
    harness.load(Form1->Button2, harness.writeKey("key2.txt", ConstantKey(0)));
    bool closed = false;
    bool visibleAfterClose = false;
    int dispatchesAfterClose = 0;
    const DispatchScope dispatches = AtEachDispatch([&] {
        if (Form1->windowTitle() == QStringLiteral("Key compare"))
            return true;
        if (closed)
            ++dispatchesAfterClose;
        // The caption names the row before the one about to be searched.
        if (!closed && Form1->windowTitle() == QStringLiteral("100")) {
            Form1->close();
            closed = true;
            visibleAfterClose = Form1->isVisible();
        }
        return false;
    });
    QTimer::singleShot(0, [&] { harness.click(Form1->Button3); });
    // Should the program fail to end, this ends the loop with an error.
    QTimer::singleShot(60000, [] { QApplication::exit(1); });

    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(closed);
    QVERIFY(visibleAfterClose);
    // Closed before row 101: the search still dispatched before each of the
    // rows from 102 to the last it searches.
    QCOMPARE(dispatchesAfterClose, static_cast<int>(SearchedRowCount) - 102);
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(IdentityKey(), 1));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key compare"));
    QVERIFY(Application->Terminated());
}

QTEST_MAIN(CloseDuringCompareTest)
#include "CloseDuringCompareTest.moc"
