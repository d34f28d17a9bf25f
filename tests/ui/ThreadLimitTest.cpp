// The compare operation where the system lets it start no thread, or only a
// few: in a process of its own, under a thread limit (RLIMIT_NPROC) that
// binds it, it runs as it does with every thread it asks for.
#include "FormHarness.h"
#include "ThreadLimit.h"
#include "UnprivilegedUser.h"

#include <QTest>

#include <thread>

namespace {

// What the person sees of a compare operation, in order: the result list at
// every change, the caption at every change, and the button at every
// dispatch point.
struct CompareLog {
    QStringList entries;
    std::size_t threadsWhileSearching = 0;
};

CompareLog LoggedCompare(FormHarness& harness)
{
    CompareLog log;
    const QMetaObject::Connection lines = QObject::connect(
        Form1->Memo3, &QPlainTextEdit::textChanged, [&] { log.entries << QStringLiteral("text ") + Form1->Memo3->Lines->Text(); });
    const QMetaObject::Connection captions = QObject::connect(
        Form1, &QWidget::windowTitleChanged, [&](const QString& title) { log.entries << QStringLiteral("caption ") + title; });
    bool searching = true;
    const DispatchScope dispatches = AtEachDispatch([&] {
        if (!searching)
            return true;
        if (log.threadsWhileSearching == 0)
            log.threadsWhileSearching = ThreadCount();
        log.entries << QStringLiteral("dispatch button %1").arg(Form1->Button3->isEnabled() ? "on" : "off");
        return false;
    });
    harness.click(Form1->Button3);
    searching = false;
    QObject::disconnect(lines);
    QObject::disconnect(captions);
    return log;
}

} // namespace

class ThreadLimitTest : public QObject {
    Q_OBJECT

private slots:
    void comparesWithTheThreadsItGets_data();
    void comparesWithTheThreadsItGets();
};

void ThreadLimitTest::comparesWithTheThreadsItGets_data()
{
    QTest::addColumn<unsigned>("newThreads");
    QTest::addColumn<TKeyTable>("key2");
    QTest::addColumn<int>("bestCount");
    // Eight progress lines against key 1 = the identity, the last one at the
    // end of row 0; or one line and then every row, every block of them.
    QTest::newRow("no thread, stops in row 0") << 0u << ReversedKey() << 256;
    QTest::newRow("no thread, every row") << 0u << ConstantKey(0) << 1;
    QTest::newRow("two of the workers, every row") << 2u << ConstantKey(0) << 1;
}

void ThreadLimitTest::comparesWithTheThreadsItGets()
{
    QFETCH(unsigned, newThreads);
    QFETCH(TKeyTable, key2);
    QFETCH(int, bestCount);
    if (newThreads >= std::thread::hardware_concurrency())
        QSKIP("the search starts no more workers than this processor has threads");
    FormHarness harness;
    harness.load(Form1->Button1, harness.writeKey("key1.txt", IdentityKey()));
    harness.load(Form1->Button2, harness.writeKey("key2.txt", key2));
    CompareLog limited;
    std::size_t threadsBefore = 0;
    {
        const UnprivilegedUser user(newThreads == 0 ? UnprivilegedUser::Nobody : UnprivilegedUser::OfItsOwn());
        if (newThreads != 0 && !user.wasRoot())
            QSKIP("a limit of some threads needs a user of its own, which root can take");
        QVERIFY2(user.active(), "cannot run as a user who is not root");
        const ThreadLimit limit(newThreads);
        QVERIFY2(limit.active(), "cannot set a thread limit for this process");
        threadsBefore = ThreadCount();
        limited = LoggedCompare(harness);
    }
    QCOMPARE(limited.threadsWhileSearching, threadsBefore + newThreads);
    QVERIFY(harness.messages.empty());
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(IdentityKey(), bestCount));

    // The button works again, and the same compare with every thread it
    // asks for shows the very same lines, captions and dispatch points.
    QVERIFY(Form1->Button3->isEnabled());
    const CompareLog unlimited = LoggedCompare(harness);
    QVERIFY(unlimited.threadsWhileSearching > threadsBefore + newThreads);
    QCOMPARE(limited.entries, unlimited.entries);
    QVERIFY(harness.messages.empty());
}

QTEST_MAIN(ThreadLimitTest)
#include "ThreadLimitTest.moc"
