// The compare operation when its search fails for real: in a process of its
// own whose thread limit forbids the worker threads the search starts.
#include "FormHarness.h"

#include <QTest>

#include <cerrno>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// While it lives, this process may start no thread. The kernel holds root
// to no thread limit, so root gives up its real and effective user for that
// time and keeps the saved one to take them back.
class NoNewThreads {
public:
    NoNewThreads()
    {
        if (::getrlimit(RLIMIT_NPROC, &before_) != 0)
            return;
        if (wasRoot_ && ::setresuid(Unprivileged, Unprivileged, 0) != 0)
            return;
        const rlimit none{0, before_.rlim_max};
        active_ = ::setrlimit(RLIMIT_NPROC, &none) == 0;
    }
    ~NoNewThreads()
    {
        ::setrlimit(RLIMIT_NPROC, &before_);
        if (wasRoot_)
            (void)::setresuid(0, 0, 0);
    }
    NoNewThreads(const NoNewThreads&) = delete;
    NoNewThreads& operator=(const NoNewThreads&) = delete;

    bool active() const { return active_; }

private:
    static constexpr uid_t Unprivileged = 65534;
    const bool wasRoot_ = ::geteuid() == 0;
    rlimit before_{};
    bool active_ = false;
};

} // namespace

class CompareFailureTest : public QObject {
    Q_OBJECT

private slots:
    void enablesButtonAgainWhenWorkersCannotStart();
};

void CompareFailureTest::enablesButtonAgainWhenWorkersCannotStart()
{
    FormHarness harness;
    const TKeyTable key = RandomKey(9);
    harness.load(Form1->Button1, harness.writeKey("key1.txt", key));
    harness.load(Form1->Button2, harness.writeKey("key2.txt", key));
    {
        const NoNewThreads limit;
        QVERIFY2(limit.active(), "cannot set a thread limit for this process");
        harness.click(Form1->Button3);
    }

    // The operation ended where the search failed to start, and the error was shown.
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].text, QString::fromStdString(std::generic_category().message(EAGAIN)) + u'.');
    QCOMPARE(harness.messages[0].icon, QMessageBox::Critical);
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(),
             CrLfLines({"calculating key1 permutations!!", "calculating key2 permutations!!", "Starting compare operation"}));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key Compare"));
    // The button works again, and with threads allowed the next compare runs to its report.
    QVERIFY(Form1->Button3->isEnabled());
    harness.click(Form1->Button3);
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(key, 256));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key compare"));
}

QTEST_MAIN(CompareFailureTest)
#include "CompareFailureTest.moc"
