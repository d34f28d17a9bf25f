// The real error box, not the harness's stand-in, for messages that quote
// outside text: a key file's line or a typed file name. Whatever that text
// looks like, the box shows, copies and tells a screen reader the message as
// it is, and opens nothing the text names.
#include "FormHarness.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// What the box showed, read while it was up.
struct ShownBox {
    bool seen = false;
    Qt::TextFormat format = Qt::AutoText;
    QString labelText;
    QString labelAccessibleName;
    QString boxAccessibleValue;
    QString copied;
};

// An image file that an image tag in a key file's line may name. On POSIX
// systems a FIFO with no writer, whose opening never returns by itself, so a
// box that opened it would hold the event loop; elsewhere a readable image,
// which such a box would draw.
class NamedImage {
public:
    explicit NamedImage(const FormHarness& harness) : path_(harness.path("picture.png"))
    {
#ifdef Q_OS_UNIX
        path_ = harness.path("picture.fifo");
        if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0)
            qFatal("cannot make the FIFO");
#else
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(path_))
            qFatal("cannot write the image");
#endif
    }
    QString path() const { return path_; }

    // Until `done`, after `patience`: frees whoever hangs in opening the FIFO
    // (the end of file follows at once), as often as it tries, so that a box
    // that opened it fails the test instead of holding it for ever. True if
    // anyone was freed.
    bool freeReaderUnless(const std::atomic<bool>& done, std::chrono::milliseconds patience) const
    {
        bool freed = false;
#ifdef Q_OS_UNIX
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        while (!done) {
            // Opening for writing without blocking succeeds only while a
            // reader waits.
            const int writer = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
                freed = true;
            }
            std::this_thread::sleep_for(1ms);
        }
#else
        Q_UNUSED(done);
        Q_UNUSED(patience);
#endif
        return freed;
    }

private:
    QString path_;
};

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void showsOutsideTextAsItIs_data();
    void showsOutsideTextAsItIs();
};

void ErrorBoxTest::showsOutsideTextAsItIs_data()
{
    // The name of the key file to load and, for a file that exists, its
    // first line, which Qt's guess takes for markup; 255 good lines follow.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("bold tag") << "key.txt" << QByteArray("<b>7</b>");
    QTest::newRow("entity") << "key.txt" << QByteArray("&lt;7");
    QTest::newRow("image tag") << "key.txt" << QByteArray("<img src=\"%image\">");
    QTest::newRow("file name with a tag") << "<b>missing.txt" << QByteArray();
    QTest::newRow("file name with an entity") << "&lt;missing.txt" << QByteArray();
}

void ErrorBoxTest::showsOutsideTextAsItIs()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, firstLine);
    FormHarness harness;
    Application->SetMessageBox({});
    const NamedImage image(harness);
    firstLine.replace("%image", QFile::encodeName(QDir::toNativeSeparators(image.path())));

    QString path = harness.path(name);
    QString message = "Cannot open file " + path + ".";
    if (!firstLine.isNull()) {
        QByteArray bytes = firstLine + "\r\n";
        for (int i = 1; i < 256; ++i)
            bytes += "1\r\n";
        path = harness.writeFile(name, bytes);
        message = "'" + QString::fromLatin1(firstLine) + "' is not a valid integer value.";
    }

    ShownBox shown;
    std::atomic<bool> boxShown{false};
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxShown = true;
        shown.seen = true;
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.format = label->textFormat();
            shown.labelText = label->text();
            shown.labelAccessibleName = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name);
        }
        shown.boxAccessibleValue = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        shown.copied = QGuiApplication::clipboard()->text();
        box->accept();
    });
    probe.start(10);

    bool readerFreed = false;
    std::thread guard([&] { readerFreed = image.freeReaderUnless(boxShown, 1000ms); });
    harness.load(Form1->Button1, path);
    boxShown = true;
    guard.join();

    QVERIFY2(!readerFreed, "the box opened the file its text names and waited for it");
    QVERIFY(shown.seen);
    QCOMPARE(shown.format, Qt::PlainText);
    QCOMPARE(shown.labelText, message);
    QCOMPARE(shown.labelAccessibleName, message);
    QCOMPARE(shown.boxAccessibleValue, message);
    QCOMPARE(shown.copied, message);
    // The program goes on: the next load works.
    harness.load(Form1->Button1, harness.writeKey("good.txt", IdentityKey()));
    QCOMPARE(Key1, IdentityKey());
}

QTEST_MAIN(ErrorBoxTest)
#include "ErrorBoxTest.moc"
