#include "InPlaceWrite.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

bool FitsFileSizeLimit(qint64 size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    return static_cast<rlim_t>(size) <= limit.rlim_cur;
}

namespace {

// The file's descriptor, closed however the write ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // A write to a network file system may report its failure only here.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool WriteAllAt0(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

} // namespace

InPlaceWrite WriteInPlace(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Readable too where it may be: on a file system without fallocate,
    // posix_fallocate reserves the room itself, and reads the file for it.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    Descriptor file(fd);
    if (file.get() < 0)
        return InPlaceWrite::NotOpened;

    struct stat before {};
    if (::fstat(file.get(), &before) != 0)
        return InPlaceWrite::Failed;
    const off_t size = static_cast<off_t>(bytes.size());
    if (size > 0) {
        if (::posix_fallocate(file.get(), 0, size) != 0) {
            // A reservation that failed part-way may have lengthened the
            // file; what it added goes again. The earlier bytes stand even
            // where that fails too, followed by zeros.
            const bool shortened = size <= before.st_size || ::ftruncate(file.get(), before.st_size) == 0;
            Q_UNUSED(shortened);
            return InPlaceWrite::Failed;
        }
    }
    if (!WriteAllAt0(file.get(), bytes) || ::ftruncate(file.get(), size) != 0 || ::fsync(file.get()) != 0 || !file.close())
        return InPlaceWrite::Failed;
    return InPlaceWrite::Written;
}
