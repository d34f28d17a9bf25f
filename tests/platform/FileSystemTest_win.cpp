// Reading key files where Windows sharing modes decide who may read them:
// others may read a key file while it is read, nobody may write it, and a
// file open for writing elsewhere is not read. Nor is anything but a file on
// disk, which could hold the read.
#include "FileSystem.h"
#include "NativePath.h"
#include "InputFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <windows.h>

namespace {

QString WriteKeyFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("key.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("1\r\n") != 3)
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

TEST(FileSystemWindowsTest, FileOpenForWritingElsewhereIsNotRead)
{
    QTemporaryDir dir;
    const QString path = WriteKeyFile(dir);
    {
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::Append));
        EXPECT_EQ(ReadTextFile(NativePath(path), 1024).status, FileText::CannotOpen);
    }
    {
        QFile reader(path);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        const FileText read = ReadTextFile(NativePath(path), 1024);
        EXPECT_EQ(read.status, FileText::Ok);
        EXPECT_EQ(read.bytes, "1\r\n");
    }
}

TEST(FileSystemWindowsTest, OthersMayReadButNotWriteWhileAKeyIsRead)
{
    QTemporaryDir dir;
    const QString path = WriteKeyFile(dir);
    InputFile key(NativePath(path));
    ASSERT_TRUE(key.isOpen());
    QFile other(path);
    EXPECT_TRUE(other.open(QIODevice::ReadOnly));
    other.close();
    EXPECT_FALSE(other.open(QIODevice::Append));
    EXPECT_FALSE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
}

TEST(FileSystemWindowsTest, FoldersPipesAndDevicesAreNotRead)
{
    QTemporaryDir dir;
    // A pipe whose server never writes: reading it would wait for ever.
    const QString pipe = QStringLiteral("\\\\.\\pipe\\keycompare-test-%1").arg(QCoreApplication::applicationPid());
    HANDLE server = ::CreateNamedPipeW(reinterpret_cast<const wchar_t*>(pipe.utf16()), PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const QString paths[] = {dir.path(), QStringLiteral("NUL"), QStringLiteral("\\\\.\\NUL"), pipe};
    for (const QString& path : paths)
        EXPECT_EQ(ReadTextFile(NativePath(path), 1024).status, FileText::CannotOpen) << path.toStdString();
    ::CloseHandle(server);
}

} // namespace
