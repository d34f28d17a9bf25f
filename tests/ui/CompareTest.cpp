// The compare operation through the real form: its progress lines, caption
// and dispatch points, the report, and what runs nested while it searches.
#include "FormHarness.h"
#include "SearchedRows.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace {

const QStringList TableLines = {"calculating key1 permutations!!", "calculating key2 permutations!!", "Starting compare operation"};

// The progress lines the search must add, found the straightforward way:
// every improvement comes from row 0 of the first table, whose entry i is
// key1[i], against every re-indexing of key2 in row order.
QStringList ExpectedProgress(const TKeyTable& key1, const TKeyTable& key2)
{
    QStringList lines;
    int best = 0;
    for (unsigned column = 0; column < PermRowCount; ++column) {
        const TKeyTable row = Reindexed(key2, static_cast<PermIndex>(column));
        int count = 0;
        for (std::size_t i = 0; i < KeyLength; ++i)
            count += key1[i] == row[i];
        if (count > best) {
            lines << QStringLiteral("p1=0 p2=%1 c=%2").arg(column).arg(count);
            best = count;
        }
        if (count == 256)
            break;
    }
    return lines;
}

// Where two logs part, or nothing when they are the same: a log of 65537
// entries is best read at its first difference.
QString FirstDifference(const QStringList& actual, const QStringList& expected)
{
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual[i] != expected[i])
            return QStringLiteral("entry %1 is \"%2\", expected \"%3\"").arg(i).arg(actual[i], expected[i]);
    if (actual.size() != expected.size())
        return QStringLiteral("%1 entries, expected %2; the first one past the end: \"%3\"")
            .arg(actual.size())
            .arg(expected.size())
            .arg(actual.size() > expected.size() ? actual[expected.size()] : expected[actual.size()]);
    return {};
}

int LineCount(const TMemo* memo)
{
    // The text ends with a line break, after which the view holds an empty last block.
    return memo->document()->blockCount() - 1;
}

} // namespace

class CompareTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportsImprovementsAndResult_data();
    void reportsImprovementsAndResult();
    void logsDispatchesCaptionsAndLines_data();
    void logsDispatchesCaptionsAndLines();
    void runsLoadsAndSaveNestedDuringSearch();

private:
    HarnessSlot harness;
};

void CompareTest::init()
{
    RenewHarness(harness);
    harness->enterScratchFolder();
    // The best count rises strictly, so a search adds at most 256 progress
    // lines and the result list never holds more than the report's 260.
    // More means pairs that only equal the best were reported; such a search
    // would add a line at each of its rows and run for minutes, while
    // the tests here copy the list at every change, so this ends the run now.
    QObject::connect(Form1->Memo3, &QPlainTextEdit::textChanged, Form1, [] {
        if (LineCount(Form1->Memo3) > 260)
            qFatal("the result list grew past 260 lines: the search reported a pair that only equals the best count");
    });
}

void CompareTest::cleanup()
{
    harness.reset();
}

void CompareTest::reportsImprovementsAndResult_data()
{
    QTest::addColumn<TKeyTable>("key1");
    QTest::addColumn<TKeyTable>("key2");
    QTest::addColumn<int>("bestCount");
    QTest::newRow("equal keys") << RandomKey(5) << RandomKey(5) << 256;
    QTest::newRow("identity and reversed") << IdentityKey() << ReversedKey() << 256;
    QTest::newRow("re-indexed by start 60, step 181") << RandomKey(6) << Reindexed(RandomKey(6), 0x5A3C) << 256;
    QTest::newRow("no value in common") << ConstantKey(0) << ConstantKey(1) << 0;
    QTest::newRow("identity and zero") << IdentityKey() << ConstantKey(0) << 1;
}

void CompareTest::reportsImprovementsAndResult()
{
    QFETCH(TKeyTable, key1);
    QFETCH(TKeyTable, key2);
    QFETCH(int, bestCount);
    harness->load(Form1->Button1, harness->writeKey("key1.txt", key1));
    harness->load(Form1->Button2, harness->writeKey("key2.txt", key2));
    QStringList history;
    QObject::connect(Form1->Memo3, &QPlainTextEdit::textChanged, [&] { history << Form1->Memo3->Lines->Text(); });

    harness->click(Form1->Button3);

    const QStringList progress = ExpectedProgress(key1, key2);
    if (QTest::currentDataTag() == QByteArray("identity and reversed")) {
        QCOMPARE(progress.size(), 8);
        QCOMPARE(progress.mid(0, 3), QStringList({"p1=0 p2=1 c=2", "p1=0 p2=259 c=4", "p1=0 p2=775 c=8"}));
        QCOMPARE(progress.last(), QStringLiteral("p1=0 p2=32767 c=256"));
    }
    // The last text before the report replaced it: every progress line, in order.
    const int reportStart = static_cast<int>(history.lastIndexOf(QString()));
    QVERIFY(reportStart > 0);
    QCOMPARE(history[reportStart - 1].toLatin1(), CrLfLines(TableLines + progress));
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(key1, bestCount));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key compare"));
    QVERIFY(Form1->Button3->isEnabled());
    QCOMPARE(int(BestCount), bestCount);
    QCOMPARE(int(BestP1), 0);

    harness->click(Form1->Button4);
    QCOMPARE(ReadFile(harness->path("keyf.txt")), ReportText(key1, bestCount));
    QVERIFY(harness->messages.empty());
}

void CompareTest::logsDispatchesCaptionsAndLines_data()
{
    QTest::addColumn<TKeyTable>("key1");
    QTest::addColumn<TKeyTable>("key2");
    QTest::addColumn<QString>("lastProgress");
    // No full agreement, so every row searched is visited; the one improvement comes in row 0.
    QTest::newRow("no full agreement: every row") << IdentityKey() << ConstantKey(0) << QStringLiteral("p1=0 p2=0 c=1");
    // A full agreement ends the search in row 0, however late in the row it comes.
    QTest::newRow("equal keys: stops at once") << RandomKey(5) << RandomKey(5) << QStringLiteral("p1=0 p2=0 c=256");
    QTest::newRow("re-indexed by start 200, step 255: stops at a late p2")
        << RandomKey(6) << Reindexed(RandomKey(6), 0x7FC8) << QStringLiteral("p1=0 p2=32712 c=256");
}

void CompareTest::logsDispatchesCaptionsAndLines()
{
    QFETCH(TKeyTable, key1);
    QFETCH(TKeyTable, key2);
    QFETCH(QString, lastProgress);
    harness->load(Form1->Button1, harness->writeKey("key1.txt", key1));
    harness->load(Form1->Button2, harness->writeKey("key2.txt", key2));
    Form1->Button3->setFocus();
    QStringList log;
    bool searching = true;
    struct CaptionLog : QObject {
        QStringList& log;
        explicit CaptionLog(QStringList& target) : log(target) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::WindowTitleChange)
                log << QStringLiteral("caption %1 lines %2").arg(Form1->windowTitle()).arg(LineCount(Form1->Memo3));
            return false;
        }
    } captions(log);
    Form1->installEventFilter(&captions);
    const QMetaObject::Connection lines = QObject::connect(Form1->Memo3, &QPlainTextEdit::textChanged, [&] {
        const QString last = Form1->Memo3->Lines->Strings(LineCount(Form1->Memo3) - 1);
        if (last.startsWith(QStringLiteral("p1=")))
            log << QStringLiteral("line ") + last;
    });
    const DispatchScope dispatches = AtEachDispatch([&] {
        if (!searching)
            return true;
        const bool otherControlFocused = QApplication::focusWidget() && QApplication::focusWidget() != Form1;
        log << QStringLiteral("dispatch lines %1 button %2 focus %3")
                   .arg(LineCount(Form1->Memo3))
                   .arg(Form1->Button3->isEnabled() ? "on" : "off", otherControlFocused ? "control" : "form");
        return false;
    });

    harness->click(Form1->Button3);
    searching = false;
    Form1->removeEventFilter(&captions);
    QObject::disconnect(lines);

    const QStringList progress = ExpectedProgress(key1, key2);
    QCOMPARE(progress.last(), lastProgress);
    // Every improvement comes in row 0; a full agreement ends the search there.
    const unsigned rows = lastProgress.endsWith(QStringLiteral(" c=256")) ? 1 : SearchedRowCount;
    QStringList expected;
    for (unsigned row = 0; row < rows; ++row) {
        const auto lineCount = row == 0 ? 3 : 3 + progress.size();
        expected << QStringLiteral("dispatch lines %1 button off focus form").arg(lineCount);
        expected << QStringLiteral("caption %1 lines %2").arg(row).arg(lineCount);
        if (row == 0)
            for (const QString& line : progress)
                expected << QStringLiteral("line ") + line;
    }
    expected << QStringLiteral("caption Key compare lines 260");
    const QString difference = FirstDifference(log, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void CompareTest::runsLoadsAndSaveNestedDuringSearch()
{
    harness->load(Form1->Button1, harness->writeKey("key1.txt", IdentityKey()));
    harness->load(Form1->Button2, harness->writeKey("key2.txt", ConstantKey(0)));
    const QString newKey1 = harness->writeKey("new1.txt", ReversedKey());
    const QString badKey2 = harness->writeFile("bad2.txt", "oops\r\n");
    bool nestedDone = false;
    const DispatchScope dispatches = AtEachDispatch([&] {
        if (Form1->windowTitle() != QStringLiteral("2"))
            return false;
        harness->click(Form1->Button4);
        harness->load(Form1->Button1, newKey1);
        harness->load(Form1->Button2, badKey2);
        // Still disabled: a second compare cannot start inside this one.
        harness->click(Form1->Button3);
        nestedDone = true;
        return true;
    });

    harness->click(Form1->Button3);

    QVERIFY(nestedDone);
    QCOMPARE(ReadFile(harness->path("keyf.txt")), CrLfLines(TableLines + QStringList{"p1=0 p2=0 c=1"}));
    QCOMPARE(Key1, ReversedKey());
    QCOMPARE(Form1->Memo1->Lines->Text().toLatin1(), KeyFileBytes(ReversedKey()));
    QCOMPARE(Key2, ConstantKey(0));
    QCOMPARE(harness->messages.size(), 1u);
    QCOMPARE(harness->messages[0].text, QStringLiteral("'oops' is not a valid integer value."));
    // The search went on with the tables it had built: the report lists the
    // key 1 loaded when it began, and its count.
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(IdentityKey(), 1));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key compare"));
}

QTEST_MAIN(CompareTest)
#include "CompareTest.moc"
