// Saving the result list where the file system refuses it: the messages,
// and no damage to a result file saved earlier. Real file systems, not mocks:
// a small tmpfs stands for a full disk and a read-only mount for a folder
// that cannot be written (as root, permissions alone would not stop it);
// these need root on Linux and are skipped elsewhere. A folder that forbids
// new files while its result file may or may not be written is root's, with
// the save run as another user, or, for a user who is not root, the test's
// own folder made read-only; a file-size limit (RLIMIT_FSIZE) binds any
// user. On Windows another program holds the result file open, with the
// helper that $KEYCOMPARE_HOLD_OPEN names.
#include "FormHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <optional>

#ifdef Q_OS_UNIX
#include "FileSizeLimit.h"
#include "UnprivilegedUser.h"

#include <sys/stat.h>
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

// What a save leaves for the person: the messages it showed, then the
// result file's bytes, if there is one.
QStringList SaveOutcome(const FormHarness& harness, const QString& path)
{
    QStringList outcome;
    for (const MessageBoxRequest& message : harness.messages)
        outcome << message.text;
    if (QFileInfo::exists(path))
        outcome << QString::fromLatin1(ReadFile(path));
    return outcome;
}

const QString CannotCreate = QStringLiteral("Cannot create file keyf.txt.");

void FillResultList(int lines)
{
    for (int i = 0; i < lines; ++i)
        Form1->Memo3->Lines->Add(QStringLiteral("line %1 of the result list").arg(i));
}

#ifdef Q_OS_UNIX
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

void ChangeMode(const QString& path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// A folder that forbids new files to the user who saves, while a file in it
// may be written: root's folder of mode 0755, where the save runs as another
// user, since root's own permissions override every mode; for a user who is
// not root, the test's own folder, read-only (0555) while the save runs. The
// modes of a result file that the saver may, or may not, write follow.
struct SharedFolder {
    static bool asRoot() { return ::geteuid() == 0; }
    static mode_t folderMode() { return asRoot() ? 0755 : 0555; }
    static mode_t writableFileMode() { return asRoot() ? 0666 : 0644; }
    static mode_t readOnlyFileMode() { return asRoot() ? 0644 : 0444; }
};

// The folder forbids new files while it lives; the test's own folder can be
// emptied again after.
class ForbidNewFiles {
public:
    explicit ForbidNewFiles(const QString& folder) : folder_(folder) { ChangeMode(folder_, SharedFolder::folderMode()); }
    ~ForbidNewFiles() { ChangeMode(folder_, 0700); }
    ForbidNewFiles(const ForbidNewFiles&) = delete;
    ForbidNewFiles& operator=(const ForbidNewFiles&) = delete;

private:
    QString folder_;
};
#endif

} // namespace

class SaveTest : public QObject {
    Q_OBJECT

private slots:
    void replacesFileOnEverySave();
    void keepsResultFileThatIsReadOnly();
    void reportsFolderThatCannotBeWritten();
    void reportsFolderThatVanished();
    void writesInPlaceWhereFolderForbidsNewFiles_data();
    void writesInPlaceWhereFolderForbidsNewFiles();
    void keepsEarlierFileWhenTextDoesNotFit_data();
    void keepsEarlierFileWhenTextDoesNotFit();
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
    QCOMPARE(harness.messages[0].text, CannotCreate);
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
    QCOMPARE(harness.messages[0].text, CannotCreate);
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
    QCOMPARE(harness.messages[0].text, CannotCreate);
}

void SaveTest::writesInPlaceWhereFolderForbidsNewFiles_data()
{
    // Whether the result file is there, and whether the saver may write it.
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("saved");
    QTest::newRow("the result file may be written") << true << true;
    QTest::newRow("the result file may not be written") << true << false;
    QTest::newRow("no result file yet") << false << false;
}

void SaveTest::writesInPlaceWhereFolderForbidsNewFiles()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, fileThere);
    QFETCH(bool, saved);
    FormHarness harness;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("keyf.txt");
    const mode_t fileMode = saved ? SharedFolder::writableFileMode() : SharedFolder::readOnlyFileMode();
    const QByteArray before = "an earlier result\r\n";
    if (fileThere) {
        WriteFile(path, before);
        ChangeMode(path, fileMode);
    }
    Form1->Memo3->Lines->Add("typed");
    {
        const ForbidNewFiles forbidden(folder.path());
        QDir::setCurrent(folder.path());
        const UnprivilegedUser user;
        QVERIFY2(user.active(), "cannot run as a user who is not root");
        harness.click(Form1->Button4);
    }
    QDir::setCurrent(QDir::tempPath());

    if (saved)
        QCOMPARE(SaveOutcome(harness, path), QStringList({"Memo3\r\ntyped\r\n"}));
    else
        QCOMPARE(SaveOutcome(harness, path), QStringList({CannotCreate}) + (fileThere ? QStringList({QString::fromLatin1(before)}) : QStringList()));
    // Nothing beside it, and the file still its owner's, with its mode.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             fileThere ? QStringList({"keyf.txt"}) : QStringList());
    if (fileThere) {
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_uid, ::geteuid());
        QCOMPARE(status.st_mode & 07777, fileMode);
    }
#else
    QSKIP("a folder that forbids new files but lets its files be written is a POSIX arrangement");
#endif
}

void SaveTest::keepsEarlierFileWhenTextDoesNotFit_data()
{
    // How the disk refuses the new text, and whether the save writes in
    // place (in a folder that forbids new files) or beside the file.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("lines");
    // The earlier file holds 4117 bytes, the limit is 2 KiB, a line 28 to 30.
    QTest::newRow("in place, over the size limit, shorter than the earlier file") << "size limit" << true << 100;
    QTest::newRow("in place, over the size limit, longer than the earlier file") << "size limit" << true << 300;
    QTest::newRow("beside, over the size limit") << "size limit" << false << 300;
    QTest::newRow("in place, on a full disk") << "full disk" << true << 3000;
}

void SaveTest::keepsEarlierFileWhenTextDoesNotFit()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, refusal);
    QFETCH(bool, inPlace);
    QFETCH(int, lines);
    const bool fullDisk = refusal == "full disk";
    std::optional<ScratchMount> mount;
    if (fullDisk) {
        mount.emplace("size=64k");
        if (!mount->mounted())
            QSKIP("needs a small tmpfs, which root mounts on Linux");
    }
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString folder = fullDisk ? mount->path() : scratch.path();
    FormHarness harness;
    const QString path = QDir(folder).filePath("keyf.txt");
    QByteArray before;
    for (int i = 0; before.size() < 4117; ++i)
        before += QByteArray::number(i % 256) + "\r\n";
    before.truncate(4117);
    WriteFile(path, before);
    ChangeMode(path, inPlace ? SharedFolder::writableFileMode() : 0644);
    QStringList entries({"keyf.txt"});
    if (fullDisk) {
        QFile filler(QDir(folder).filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (filler.write(QByteArray(1024, 'f')) > 0) {
        }
        entries.prepend("filler");
    }
    FillResultList(lines);
    QVERIFY(Form1->Memo3->Lines->Text().size() > 2048);
    {
        std::optional<ForbidNewFiles> forbidden;
        std::optional<UnprivilegedUser> user;
        if (inPlace) {
            forbidden.emplace(folder);
            user.emplace();
            QVERIFY2(user->active(), "cannot run as a user who is not root");
        }
        QDir::setCurrent(folder);
        const FileSizeLimit limit(fullDisk ? RLIM_INFINITY : 2048);
        QVERIFY(limit.active());
        harness.click(Form1->Button4);
    }
    QDir::setCurrent(QDir::tempPath());
    QCOMPARE(SaveOutcome(harness, path), QStringList({"Stream write error.", QString::fromLatin1(before)}));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), entries);
#else
    QSKIP("a file-size limit and a folder that forbids new files are POSIX arrangements");
#endif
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
    QCOMPARE(SaveOutcome(harness, path),
             saved ? QStringList({"Memo3\r\ntyped\r\n"}) : QStringList({CannotCreate, "Memo3\r\n"}));
    // No file of the attempts is left beside it.
    QCOMPARE(QDir(harness.path("")).entryList(QDir::Files | QDir::Hidden), QStringList({"keyf.txt"}));
}

QTEST_MAIN(SaveTest)
#include "SaveTest.moc"
