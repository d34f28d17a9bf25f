#include "FileSystem.h"

#include "Exception.h"
#include "KeyText.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

FileText ReadTextFile(const QString& path, std::size_t capacity)
{
    // Non-blocking, so that opening a FIFO without a writer, or reading a
    // terminal or socket with nothing to say, ends the read instead of
    // waiting for input that may never come.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return {FileText::CannotOpen, {}};

    std::string bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        const std::size_t begin = bytes.size();
        // One byte past the capacity tells a full file from an oversized one.
        const std::size_t wanted = std::min(chunk, capacity + 1 - begin);
        bytes.resize(begin + wanted);
        const ssize_t got = ::read(file.get(), bytes.data() + begin, wanted);
        if (got < 0 && errno == EINTR) {
            bytes.resize(begin);
            continue;
        }
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return {FileText::CannotOpen, {}};
        const std::size_t fresh = static_cast<std::size_t>(std::max<ssize_t>(got, 0));
        const std::size_t freshText = TextOfFile(std::string_view(bytes).substr(begin, fresh)).size();
        bytes.resize(begin + freshText);
        // The text ended at a NUL, or the file has nothing more for now.
        if (freshText < fresh || got <= 0)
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
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Stream write error"));
}
