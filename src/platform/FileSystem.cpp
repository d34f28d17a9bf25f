#include "FileSystem.h"

#include "Exception.h"
#include "KeyText.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <string_view>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Non-blocking, so that opening a FIFO without a writer, or reading a
// terminal or socket with nothing to say, ends the read instead of waiting
// for input that may never come.
class InputFile {
public:
    explicit InputFile(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
    }
    ~InputFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    bool isOpen() const { return fd_ >= 0; }

    // The count of bytes read; 0 at the end or when nothing is there yet;
    // -1 on an error.
    std::ptrdiff_t read(char* data, std::size_t size)
    {
        for (;;) {
            const ssize_t got = ::read(fd_, data, size);
            if (got >= 0)
                return got;
            if (errno != EINTR)
                return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        }
    }

private:
    int fd_;
};
#else
// Where there are no POSIX non-blocking reads, Qt's plain ones: there a
// FIFO or a device without end can hold the read.
class InputFile {
public:
    explicit InputFile(const QString& path) : file_(path) { file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isOpen() const { return file_.isOpen(); }
    std::ptrdiff_t read(char* data, std::size_t size) { return file_.read(data, static_cast<qint64>(size)); }

private:
    QFile file_;
};
#endif

} // namespace

FileText ReadTextFile(const QString& path, std::size_t capacity)
{
    InputFile file(path);
    if (!file.isOpen())
        return {FileText::CannotOpen, {}};

    std::string bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t begin = bytes.size();
        // One byte past the capacity tells a full file from an oversized one.
        const std::size_t wanted = std::min(chunk, capacity + 1 - begin);
        bytes.resize(begin + wanted);
        const std::ptrdiff_t got = file.read(bytes.data() + begin, wanted);
        if (got < 0)
            return {FileText::CannotOpen, {}};
        const std::size_t fresh = static_cast<std::size_t>(got);
        const std::size_t freshText = TextOfFile(std::string_view(bytes).substr(begin, fresh)).size();
        bytes.resize(begin + freshText);
        // The text ended at a NUL, or the file has nothing more for now.
        if (freshText < fresh || got == 0)
            return {FileText::Ok, std::move(bytes)};
        if (bytes.size() > capacity)
            return {FileText::TooLarge, {}};
    }
}

void WriteFileReplacing(const QString& path, const QByteArray& bytes)
{
    // Unbuffered: with a buffer, a failing final flush is not reported by
    // commit() in this Qt version, and an empty file would replace the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Cannot create file %1").arg(path));
    if (file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Stream write error"));
    if (!file.commit()) {
        // Qt 6.8 on Linux writes the file unnamed and names it only here,
        // so a folder that has gone passes the opening and fails here: the
        // file could not be created.
        if (file.error() == QFileDevice::RenameError)
            throw Exception(QStringLiteral("Cannot create file %1").arg(path));
        throw Exception(QStringLiteral("Stream write error"));
    }
}
