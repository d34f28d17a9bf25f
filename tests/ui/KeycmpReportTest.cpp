// keycmp against the real window on the same two key files: its --report
// file holds the bytes "Save Result Key" writes after a compare, and its
// --improvements lines are the lines the compare adds, in order.
#include "FormHarness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

class KeycmpReportTest : public QObject {
    Q_OBJECT

private slots:
    void init() { RenewHarness(harness); }
    void cleanup() { harness.reset(); }

    void writesTheWindowsResultAndLines_data();
    void writesTheWindowsResultAndLines();

private:
    HarnessSlot harness;
};

void KeycmpReportTest::writesTheWindowsResultAndLines_data()
{
    QTest::addColumn<TKeyTable>("key1");
    QTest::addColumn<TKeyTable>("key2");
    QTest::newRow("identity and reversed") << IdentityKey() << ReversedKey();
    QTest::newRow("re-indexed") << RandomKey(6) << Reindexed(RandomKey(6), 0x5A3C);
    QTest::newRow("random keys") << RandomKey(7) << RandomKey(8);
    QTest::newRow("no value in common") << ConstantKey(0) << ConstantKey(1);
    QTest::newRow("identity and zero") << IdentityKey() << ConstantKey(0);
}

void KeycmpReportTest::writesTheWindowsResultAndLines()
{
    QFETCH(TKeyTable, key1);
    QFETCH(TKeyTable, key2);
    const QString file1 = harness->writeKey("key1.txt", key1);
    const QString file2 = harness->writeKey("key2.txt", key2);
    harness->load(Form1->Button1, file1);
    harness->load(Form1->Button2, file2);
    QStringList history;
    QObject::connect(Form1->Memo3, &QPlainTextEdit::textChanged, [&] { history << Form1->Memo3->Lines->Text(); });
    harness->enterScratchFolder();
    harness->click(Form1->Button3);
    harness->click(Form1->Button4);
    QVERIFY(harness->messages.empty());
    const QByteArray saved = ReadFile(harness->path("keyf.txt"));
    // The last text before the report replaced it: the three lines of the
    // tables, then every progress line.
    const int reportStart = static_cast<int>(history.lastIndexOf(QString()));
    QVERIFY(reportStart > 0);
    const QStringList windowLines = history[reportStart - 1].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(3);

    QProcess keycmp;
    keycmp.start(QCoreApplication::applicationDirPath() + QStringLiteral("/" KEYCMP_PROGRAM),
                 {QStringLiteral("--improvements"), QStringLiteral("--report"), harness->path("report.txt"), file1, file2});
    QVERIFY2(keycmp.waitForFinished(60000), qPrintable(keycmp.errorString()));
    QCOMPARE(keycmp.exitCode(), 0);
    QCOMPARE(ReadFile(harness->path("report.txt")), saved);
    QStringList lines = QString::fromUtf8(keycmp.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    lines.removeLast(); // the result line
    QCOMPARE(lines, windowLines);
}

QTEST_MAIN(KeycmpReportTest)
#include "KeycmpReportTest.moc"
