// Reading key files where POSIX permissions decide who may read them.
#include "FileSystem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

} // namespace
