#include "InputFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

InputFile::InputFile(const QString& path)
    : handle_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
{
}

InputFile::InputFile(StandardInput) : handle_(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)), waits_(true) {}

InputFile::~InputFile()
{
    if (isOpen())
        ::close(static_cast<int>(handle_));
}

bool InputFile::isOpen() const
{
    return handle_ >= 0;
}

std::ptrdiff_t InputFile::read(char* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), data, size);
        if (got >= 0)
            return got;
        const bool nothingYet = errno == EAGAIN || errno == EWOULDBLOCK;
        // Standard input left non-blocking by whoever started the program:
        // its end is not reached until it says so.
        if (nothingYet && waits_) {
            pollfd ready{static_cast<int>(handle_), POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                return -1;
            continue;
        }
        if (errno != EINTR)
            return nothingYet ? 0 : -1;
    }
}
