#include "InPlaceWrite.h"

#include "SystemError.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

bool FitsFileSizeLimit(std::uint64_t size)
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

bool WriteAllAt0(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

InPlaceWrite WriteInPlace(const std::filesystem::path& path, std::string_view bytes)
{
    const char* name = path.c_str();
    // Readable too where it may be: on a file system without fallocate,
    // posix_fallocate reserves the room itself, and reads the file for it.
    int fd = ::open(name, O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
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
            static_cast<void>(shortened);
            return InPlaceWrite::Failed;
        }
    }
    if (!WriteAllAt0(file.get(), bytes) || ::ftruncate(file.get(), size) != 0 || ::fsync(file.get()) != 0 || !file.close())
        return InPlaceWrite::Failed;
    return InPlaceWrite::Written;
}

namespace {

// A FIFO whose reader goes would raise SIGPIPE, which ends the window: while
// this lives, the thread's writes fail with EPIPE instead, and the signal
// they raise is taken back before the thread may receive it again.
class PipeSignalHeld {
public:
    PipeSignalHeld()
    {
        ::sigemptyset(&pipe_);
        ::sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        wasPending_ = ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld()
    {
        sigset_t pending;
        if (!wasPending_ && ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            ::sigtimedwait(&pipe_, nullptr, &now);
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
    bool wasPending_;
};

} // namespace

SpecialFileWrite WriteThroughSpecialFile(const std::filesystem::path& path, std::string_view bytes)
{
    const char* name = path.c_str();
    struct stat status {};
    if (::stat(name, &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return {SpecialFileWrite::NoSpecialFile, {}};
    Descriptor file(::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return {SpecialFileWrite::NotOpened, LastSystemError()};
    // Opened: from here a FIFO's reader takes the bytes at its own pace.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return {SpecialFileWrite::Failed, LastSystemError()};
    const PipeSignalHeld held;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(file.get(), data, left);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return {SpecialFileWrite::Failed, wrote < 0 ? LastSystemError() : std::make_error_code(std::errc::io_error)};
        data += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    if (!file.close())
        return {SpecialFileWrite::Failed, LastSystemError()};
    return {SpecialFileWrite::Written, {}};
}
