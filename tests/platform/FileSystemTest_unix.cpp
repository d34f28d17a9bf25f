// Reading key files where POSIX permissions decide who may read them.
#include "Exception.h"
#include "FileSystem.h"
#include "NativePath.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

// Runs `read` as an unprivileged user when this test runs as root, since
// root reads files whatever their permission bits say.
FileText::Status ReadAsUnprivileged(const QString& path)
{
    if (::geteuid() != 0)
        return ReadTextFile(NativePath(path), 1024).status;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(ReadTextFile(NativePath(path), 1024).status));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<FileText::Status>(WEXITSTATUS(status));
}

TEST(FileSystemTest, FileWithoutReadPermissionCannotBeOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString path = dir.filePath("secret.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\n");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0000), 0);

    EXPECT_EQ(ReadAsUnprivileged(path), FileText::CannotOpen);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_EQ(ReadAsUnprivileged(path), FileText::Ok);
}

// A replace would put a regular file where the FIFO was: the save writes
// through it instead, to its reader, and one without a reader fails at once
// rather than waiting for one.
TEST(FileSystemTest, SaveWritesThroughAFifoAndLeavesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("keyf.txt");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);

    EXPECT_THROW(WriteFileReplacing(NativePath(path), "1\r\n"), Exception);
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WriteFileReplacing(NativePath(path), "1\r\n2\r\n");
    std::string got(16, '\0');
    got.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(reader, got.data(), got.size()), 0)));
    ::close(reader);
    EXPECT_EQ(got, "1\r\n2\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace
