// Saving the result list where the file system refuses it: the messages,
// and no damage to a result file saved earlier. Real file systems, not mocks:
// a small tmpfs stands for a full disk and a read-only mount for a folder
// that cannot be written (as root, permissions alone would not stop it);
// these need root on Linux and are skipped elsewhere. On Windows another
// program holds the result file open, with the helper that
// $KEYCOMPARE_HOLD_OPEN names.
#include "FormHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A tmpfs of `size` mounted on a fresh folder; needs root.
class ScratchMount {
public:
    explicit ScratchMount(const QString& options)
    {
#ifdef Q_OS_UNIX
        if (::geteuid() != 0 || !dir_.isValid())
            return;
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", options, "tmpfs", dir_.path()}) == 0;
#else
        Q_UNUSED(options);
#endif
    }
    ~ScratchMount()
    {
        if (mounted_) {
            QDir::setCurrent(QDir::tempPath());
            QProcess::execute("umount", {dir_.path()});
        }
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }
    bool remountReadOnly() { return QProcess::execute("mount", {"-o", "remount,ro", dir_.path()}) == 0; }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

void FillResultList(int lines)
{
    for (int i = 0; i < lines; ++i)
        Form1->Memo3->Lines->Add(QStringLiteral("line %1 of the result list").arg(i));
}

} // namespace

class SaveTest : public QObject {
    Q_OBJECT

private slots:
    void replacesFileOnEverySave();
    void keepsResultFileThatIsReadOnly();
    void reportsFolderThatCannotBeWritten();
    void reportsFolderThatVanished();
    void keepsEarlierFileWhenDiskIsFull();
    void waitsForFileHeldElsewhere_data();
    void waitsForFileHeldElsewhere();
};

void SaveTest::replacesFileOnEverySave()
{
    FormHarness harness;
    harness.enterScratchFolder();
    harness.click(Form1->Button4);
    Form1->Memo3->Lines->Add("typed");
    harness.click(Form1->Button4);
    QCOMPARE(ReadFile(harness.path("keyf.txt")), QByteArray("Memo3\r\ntyped\r\n"));
    Form1->Memo3->Lines->Clear();
    harness.click(Form1->Button4);
    QCOMPARE(ReadFile(harness.path("keyf.txt")), QByteArray());
    QVERIFY(harness.messages.empty());
}

void SaveTest::keepsResultFileThatIsReadOnly()
{
    FormHarness harness;
    harness.enterScratchFolder();
    const QString path = harness.path("keyf.txt");
    harness.click(Form1->Button4);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    if (QFileInfo(path).isWritable())
        QSKIP("this user writes read-only files all the same (root on Linux)");
    Form1->Memo3->Lines->Add("typed");
    harness.click(Form1->Button4);
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].text, QStringLiteral("Cannot create file keyf.txt."));
    QCOMPARE(ReadFile(path), QByteArray("Memo3\r\n"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

void SaveTest::reportsFolderThatCannotBeWritten()
{
    ScratchMount mount("size=64k");
    if (!mount.mounted())
        QSKIP("needs a read-only mount, which root makes on Linux");
    FormHarness harness;
    QVERIFY(mount.remountReadOnly());
    QDir::setCurrent(mount.path());
    const QString before = Form1->Memo3->Lines->Text();
    harness.click(Form1->Button4);
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].text, QStringLiteral("Cannot create file keyf.txt."));
    QCOMPARE(Form1->Memo3->Lines->Text(), before);
    QVERIFY(QDir(mount.path()).isEmpty());
}

void SaveTest::reportsFolderThatVanished()
{
    FormHarness harness;
    QTemporaryDir vanishing;
    QDir::setCurrent(vanishing.path());
    if (!QDir().rmdir(vanishing.path())) {
        QDir::setCurrent(QDir::tempPath());
        QSKIP("this system does not remove the current folder of a running program");
    }
    harness.click(Form1->Button4);
    QDir::setCurrent(QDir::tempPath());
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].text, QStringLiteral("Cannot create file keyf.txt."));
}

void SaveTest::keepsEarlierFileWhenDiskIsFull()
{
    ScratchMount mount("size=64k");
    if (!mount.mounted())
        QSKIP("needs a small tmpfs, which root mounts on Linux");
    FormHarness harness;
    QDir::setCurrent(mount.path());
    harness.click(Form1->Button4);
    QCOMPARE(ReadFile(mount.path("keyf.txt")), QByteArray("Memo3\r\n"));
    // Fill what is left of the disk.
    QFile filler(mount.path("filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    while (filler.write(QByteArray(1024, 'f')) > 0) {
    }
    filler.close();

    FillResultList(3000);
    harness.click(Form1->Button4);
    QCOMPARE(harness.messages.size(), 1u);
    QCOMPARE(harness.messages[0].text, QStringLiteral("Stream write error."));
    QCOMPARE(ReadFile(mount.path("keyf.txt")), QByteArray("Memo3\r\n"));
    QCOMPARE(QDir(mount.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "keyf.txt"}));
}

void SaveTest::waitsForFileHeldElsewhere_data()
{
    QTest::addColumn<QStringList>("holdFor");
    QTest::addColumn<bool>("saved");
    // The save tries for about a second.
    QTest::newRow("released within the retry") << QStringList({"--release-after", "500"}) << true;
    QTest::newRow("held throughout") << QStringList() << false;
}

void SaveTest::waitsForFileHeldElsewhere()
{
#ifndef Q_OS_WIN
    QSKIP("POSIX replaces a file that another program holds open");
#endif
    QFETCH(QStringList, holdFor);
    QFETCH(bool, saved);
    FormHarness harness;
    harness.enterScratchFolder();
    const QString path = harness.path("keyf.txt");
    harness.click(Form1->Button4);
    Form1->Memo3->Lines->Add("typed");

    // Another Windows program, which lets nobody else open the file.
    QProcess holder;
    const QString program = QFileInfo(QProcessEnvironment::systemEnvironment().value("KEYCOMPARE_HOLD_OPEN")).absoluteFilePath();
    holder.start(program, QStringList{"--no-sharing"} + holdFor + QStringList{QDir::toNativeSeparators(path)});
    QVERIFY2(holder.waitForReadyRead(30000), qPrintable("the holder " + program + " did not start"));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("held"));
    QFile other(path);
    QVERIFY2(!other.open(QIODevice::ReadOnly), "the holder does not hold keyf.txt");

    harness.click(Form1->Button4);
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);
    if (saved) {
        QVERIFY(harness.messages.empty());
        QCOMPARE(ReadFile(path), QByteArray("Memo3\r\ntyped\r\n"));
    } else {
        QCOMPARE(harness.messages.size(), 1u);
        QCOMPARE(harness.messages[0].text, QStringLiteral("Cannot create file keyf.txt."));
        QCOMPARE(ReadFile(path), QByteArray("Memo3\r\n"));
    }
    // No file of the attempts is left beside it.
    QCOMPARE(QDir(harness.path("")).entryList(QDir::Files | QDir::Hidden), QStringList({"keyf.txt"}));
}

QTEST_MAIN(SaveTest)
#include "SaveTest.moc"
