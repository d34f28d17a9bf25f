// The real form on a real Wayland compositor (headless Weston): its window,
// a full compare, one more while the compositor stops reading, the real
// file-open dialog and the real error message box.
// The compositor gives the program no keyboard or pointer, so the dialog and
// the box are answered from inside, once each is really on screen.
#include "FormHarness.h"
#include "SearchedRows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <signal.h>
#include <sys/types.h>

namespace {

constexpr int ModalDeadlineMs = 30000;

// Once a modal window of type Window is shown and the compositor has
// mapped it, hands it to `answer`, as a person would answer it.
template <class Window>
void AnswerNextModal(std::function<void(Window*)> answer)
{
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, answer] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr || window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
            if (waited->elapsed() > ModalDeadlineMs)
                qFatal("no %s was shown within %d ms", Window::staticMetaObject.className(), ModalDeadlineMs);
            return;
        }
        poll->stop();
        poll->deleteLater();
        delete waited;
        answer(window);
    });
    poll->start(10);
}

// Clicks a load button and picks `path` in the real file-open dialog.
void LoadThroughDialog(TButton* button, const QString& path)
{
    AnswerNextModal<QFileDialog>([path](QFileDialog* dialog) {
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Stops the compositor when the search begins and holds it until the program
// has sent nothing for a second: by then the socket is full and the program
// waits at its dispatch point, as it must, instead of overrunning its
// connection. Then lets the compositor go on, which takes the whole backlog.
class CompositorStall {
public:
    explicit CompositorStall(pid_t compositor) : compositor_(compositor) {}
    ~CompositorStall() { release(); }
    CompositorStall(const CompositorStall&) = delete;
    CompositorStall& operator=(const CompositorStall&) = delete;

    // At each caption the program sets; the first one stops the compositor.
    void onCaption()
    {
        if (captions_.fetch_add(1) == 0)
            holder_ = std::thread([this] { hold(); });
    }
    // Waits for the compositor to be let go; whether the program was ever
    // held up by it. A program whose search simply ended while the compositor
    // was stopped falls quiet too (its requests piled up in its own buffer),
    // so only a quiet spell that more captions followed counts.
    bool release()
    {
        if (holder_.joinable())
            holder_.join();
        return heldUp_ && captionsWhenQuiet_ < captions_.load();
    }

private:
    void hold()
    {
        using namespace std::chrono;
        constexpr auto Quiet = seconds(1);
        constexpr auto Longest = seconds(60);
        ::kill(compositor_, SIGSTOP);
        const auto stopped = steady_clock::now();
        int seen = captions_.load();
        auto lastCaption = stopped;
        while (steady_clock::now() - stopped < Longest) {
            std::this_thread::sleep_for(milliseconds(20));
            const int now = captions_.load();
            if (now != seen) {
                seen = now;
                lastCaption = steady_clock::now();
            } else if (steady_clock::now() - lastCaption >= Quiet) {
                heldUp_ = true;
                captionsWhenQuiet_ = now;
                break;
            }
        }
        ::kill(compositor_, SIGCONT);
    }

    const pid_t compositor_;
    std::atomic<int> captions_{0};
    std::thread holder_;
    bool heldUp_ = false;
    int captionsWhenQuiet_ = 0;
};

} // namespace

class WaylandWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void showsTheWindow();
    void completesAFullCompare();
    void waitsForACompositorThatStopsReading();
    void showsTheErrorMessageBox();

private:
    // Loads two keys with no value in common and compares them: every row the
    // search walks is visited, all 32768 outside the sanitizers' build, so a
    // caption for each goes to the compositor, faster than it reads them. `onCaption` runs at each caption, and
    // `afterSearch` once the search has ended, before the window is checked.
    void runFullCompare(const std::function<void()>& onCaption = {}, const std::function<void()>& afterSearch = {});

    QTemporaryDir dir;
};

void WaylandWindowTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    Application->CreateForm(Form1);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void WaylandWindowTest::cleanupTestCase()
{
    Application->DestroyForms();
}

void WaylandWindowTest::showsTheWindow()
{
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key Compare"));
    QCOMPARE(Form1->size(), QSize(577, 613));
    QCOMPARE(Form1->windowHandle()->size(), QSize(577, 613));
}

void WaylandWindowTest::runFullCompare(const std::function<void()>& onCaption,
                                       const std::function<void()>& afterSearch)
{
    LoadThroughDialog(Form1->Button1, WriteFile(dir, "key1.txt", KeyFileBytes(ConstantKey(0))));
    LoadThroughDialog(Form1->Button2, WriteFile(dir, "key2.txt", KeyFileBytes(ConstantKey(1))));
    QCOMPARE(Form1->Memo2->Lines->Strings(255), QStringLiteral("1"));

    QStringList captions;
    const QMetaObject::Connection recording =
        connect(Form1, &QWidget::windowTitleChanged, [&captions, &onCaption](const QString& caption) {
            captions << caption;
            if (onCaption)
                onCaption();
        });
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    disconnect(recording);
    if (afterSearch)
        afterSearch();

    QCOMPARE(captions.size(), static_cast<qsizetype>(SearchedRowCount) + 1);
    for (unsigned row = 0; row < SearchedRowCount; ++row)
        QCOMPARE(captions[row], QString::number(row));
    QCOMPARE(captions.back(), QStringLiteral("Key compare"));
    QCOMPARE(Form1->Memo3->Lines->Text().toLatin1(), ReportText(ConstantKey(0), 0));
    QVERIFY(Form1->Button3->isEnabled());
    // Still connected: the window takes a new caption and stays mapped.
    Form1->SetCaption(QStringLiteral("Key compare"));
    QTest::qWait(50);
    QVERIFY(Form1->windowHandle()->isExposed());
}

void WaylandWindowTest::completesAFullCompare()
{
    runFullCompare();
}

// Whether a compositor falls behind on its own depends on the machine and the
// moment; this one is made to, every time.
void WaylandWindowTest::waitsForACompositorThatStopsReading()
{
    bool ok = false;
    const pid_t compositor = qEnvironmentVariableIntValue("WESTON_PID", &ok);
    QVERIFY2(ok && compositor > 0, "WESTON_PID names no compositor: run this through scripts/displays/with-weston.sh");
    CompositorStall stall(compositor);
    // The compositor goes on before the window is checked: a stopped one sends
    // no frame callbacks, and Qt then counts the window as not exposed.
    bool waited = false;
    runFullCompare([&stall] { stall.onCaption(); }, [&stall, &waited] { waited = stall.release(); });
    QVERIFY2(waited, "the program never waited for the stopped compositor");
}

void WaylandWindowTest::showsTheErrorMessageBox()
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        buttons = box->buttons();
        box->button(QMessageBox::Ok)->click();
    });
    LoadThroughDialog(Form1->Button1, WriteFile(dir, "bad.txt", "12.0\r\n"));

    QCOMPARE(text, QStringLiteral("'12.0' is not a valid integer value."));
    QCOMPARE(caption, Application->Title());
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Key compare"));
}

QTEST_MAIN(WaylandWindowTest)
#include "WaylandWindowTest.moc"
