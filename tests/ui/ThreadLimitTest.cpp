// The compare operation where the system lets it start no thread, or only a
// few: in a process of its own, under a thread limit (RLIMIT_NPROC) that
// binds it, it runs as it does with every thread it asks for.
#include "CompareOperation.h"
#include "FormHarness.h"
#include "RowPipeline.h"
#include "ThreadLimit.h"
#include "UnprivilegedUser.h"

#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// Where the limit of some threads cannot take a user of its own (root's
// way), this process's threads are counted alone in a user namespace of its
// own, which it can enter only while it has one thread: here, before the
// application starts any.
const bool gThreadsCountedAlone = ::geteuid() == 0 || InUserNamespaceOfItsOwn();

// The best count of the identity's table against key 2's: every count is
// met in row 0, where the identity is, among the re-indexings of key 2.
int BestAgainstIdentity(const TKeyTable& key2)
{
    int best = 0;
    for (unsigned row = 0; row < PermRowCount; ++row) {
        const TKeyTable reindexed = Reindexed(key2, static_cast<PermIndex>(row));
        int count = 0;
        for (std::size_t i = 0; i < KeyLength; ++i)
            count += reindexed[i] == i;
        best = std::max(best, count);
    }
    return best;
}

// What the person sees of a compare operation, in order: the result list at
// every change, the caption at every change, and the button at every
// dispatch point.
struct CompareLog {
    QStringList entries;
    std::size_t threadsWhileSearching = 0;
    RowPipeline::Scans scans;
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
    log.scans = LastCompareScans();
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
    // Eight progress lines against key 1 = the identity, the last one at the
    // end of row 0; or a few lines in row 0, where every count is met, and
    // then every row, every block of them, which only the caption shows.
    QTest::newRow("no thread, stops in row 0") << 0u << ReversedKey();
    QTest::newRow("no thread, every row") << 0u << RandomKey(7);
    QTest::newRow("two of the workers, every row") << 2u << RandomKey(7);
}

void ThreadLimitTest::comparesWithTheThreadsItGets()
{
    QFETCH(unsigned, newThreads);
    QFETCH(TKeyTable, key2);
    if (newThreads >= RowPipeline::DefaultWorkers())
        QSKIP("the search starts no more workers than the CPUs it may use");
    if (newThreads != 0 && !gThreadsCountedAlone)
        QSKIP("a limit of some threads needs a user namespace or root");
    FormHarness harness;
    harness.load(Form1->Button1, harness.writeKey("key1.txt", IdentityKey()));
    harness.load(Form1->Button2, harness.writeKey("key2.txt", key2));
    CompareLog limited;
    std::size_t threadsBefore = 0;
    {
        // A limit of no new thread binds every user but root as it is; one
        // of some threads counts those of this process alone.
        std::optional<UnprivilegedUser> user;
        std::optional<ThreadsCountedAlone> counted;
        if (newThreads == 0)
            user.emplace(UnprivilegedUser::Nobody);
        else
            counted.emplace();
        QVERIFY2(user ? user->active() : counted->active(), "cannot run where the thread limit binds");
        const ThreadLimit limit(newThreads);
        QVERIFY2(limit.active(), "cannot set a thread limit for this process");
        threadsBefore = ThreadCount();
        limited = LoggedCompare(harness);
    }
    QCOMPARE(limited.threadsWhileSearching, threadsBefore + newThreads);
    // With workers, the window's thread only replays the rows they scanned;
    // with none, it scans every block itself, once. Counted, not timed: the
    // share of processor time a replay takes grows as the kernel gets faster.
    QVERIFY(limited.scans.blocks > 0);
    QCOMPARE(limited.scans.onCallersThread, newThreads == 0 ? limited.scans.blocks : 0u);
    QVERIFY(harness.messages.empty());
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(IdentityKey(), BestAgainstIdentity(key2)));

    // The button works again, and the same compare with every thread it
    // asks for shows the very same lines, captions and dispatch points.
    QVERIFY(Form1->Button3->isEnabled());
    const CompareLog unlimited = LoggedCompare(harness);
    QVERIFY(unlimited.threadsWhileSearching > threadsBefore + newThreads);
    QCOMPARE(unlimited.scans.onCallersThread, 0u);
    QCOMPARE(limited.entries, unlimited.entries);
    QVERIFY(harness.messages.empty());
}

QTEST_MAIN(ThreadLimitTest)
#include "ThreadLimitTest.moc"
